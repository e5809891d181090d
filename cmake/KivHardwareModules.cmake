# kiv_add_hardware_module_library(<deliverable> <folder>)
#   A hardware module library (plug-in with the entry CreateHardwareModuleLibrary)
#   from the sources of <folder>, linking libKiv.System.Commons and
#   libKiv.Hardware.Commons.
#
#   Module libraries are unloaded while the process runs. GCC gives template
#   statics and inline variables (a module's class logger, its module name)
#   the binding STB_GNU_UNIQUE, which makes the dynamic linker keep a library
#   mapped for good; -fno-gnu-unique lets the library really go, its statics
#   destroyed at unload.
include_guard(GLOBAL)

function(kiv_add_hardware_module_library deliverable folder)
  kiv_deliverable_sources(_sources ${folder})
  add_library(${deliverable} SHARED ${_sources})
  kiv_target_defaults(${deliverable})
  target_link_libraries(${deliverable} PRIVATE Kiv.System.Commons Kiv.Hardware.Commons)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${deliverable} PRIVATE -fno-gnu-unique)
  endif()
endfunction()
