# kiv_generate_rsc_services(<target> <description files...>)
#   Generates, at build time, the interface, proxy, proxy factory, stub,
#   security stub and (where a description asks for it) service factory of each
#   described remote service into the build tree, adds the generated sources to
#   <target> and the generated folder to its include path (PUBLIC, so users of
#   <target> include the interfaces as "Kiv/.../I<Name>Service.hpp"). A change of
#   a description or of the generator regenerates that description's files.
#   The generator needs the Python standard library only (Tools/RscGen).
include_guard(GLOBAL)

set(KIV_PYTHON /usr/bin/python3 CACHE FILEPATH "Python interpreter of the code generators (Debian's python3)")
# Cached, so that every folder sees them although the guard includes this once.
set(KIV_RSC_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/../Tools/RscGen/rscgen.py CACHE INTERNAL "")
file(GLOB _kiv_rsc_generator_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../Tools/RscGen/*.py)
set(KIV_RSC_GENERATOR_FILES ${_kiv_rsc_generator_files} CACHE INTERNAL "")

function(kiv_generate_rsc_services target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.rsc)
  foreach(description IN LISTS ARGN)
    get_filename_component(description ${description} ABSOLUTE)
    # Which files a description produces (the factory is optional) is known
    # only from its text, so a changed description reconfigures.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${description})
    execute_process(
      COMMAND ${KIV_PYTHON} ${KIV_RSC_GENERATOR} --list --output-dir ${out} ${description}
      OUTPUT_VARIABLE listed ERROR_VARIABLE problem RESULT_VARIABLE result
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "RSC service description ${description}:\n${problem}")
    endif()
    string(REPLACE "\n" ";" outputs "${listed}")
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${description})
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${KIV_PYTHON} ${KIV_RSC_GENERATOR} --output-dir ${out} ${description}
      DEPENDS ${description} ${KIV_RSC_GENERATOR_FILES}
      COMMENT "Generating RSC service classes of ${shown}"
      VERBATIM)
    target_sources(${target} PRIVATE ${outputs})
  endforeach()
  target_include_directories(${target} PUBLIC ${out})
endfunction()
