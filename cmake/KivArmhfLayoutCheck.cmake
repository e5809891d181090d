# kiv_add_armhf_layout_check(<name> <source>...)
#   A CTest test "<name>" that compiles the sources for the device target
#   (32-bit ARM, g++-arm-linux-gnueabihf from scripts/setup) without linking:
#   their static_asserts pin the sizes and layouts that the device's processes
#   and its IEC and C programs share. Only the standard library and {fmt} (a
#   header-only view of the host's copy) are visible besides the source tree.
find_program(KIV_ARMHF_CXX arm-linux-gnueabihf-g++)
find_path(KIV_FMT_INCLUDE_DIR fmt/format.h)
find_path(KIV_BOOST_INCLUDE_DIR boost/version.hpp)

function(kiv_add_armhf_layout_check name)
  if(NOT KIV_ARMHF_CXX)
    # Boost's containers and offset pointers lay out the shared-memory records.
  if(KIV_BOOST_INCLUDE_DIR AND NOT EXISTS ${include_view}/boost)
    file(CREATE_LINK ${KIV_BOOST_INCLUDE_DIR}/boost ${include_view}/boost SYMBOLIC)
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
      "arm-linux-gnueabihf-g++ is missing: run scripts/setup")
    set_tests_properties(${name} PROPERTIES LABELS unit WILL_FAIL ON)
    return()
  endif()
  set(include_view ${CMAKE_CURRENT_BINARY_DIR}/${name}.include)
  file(MAKE_DIRECTORY ${include_view})
  if(KIV_FMT_INCLUDE_DIR AND NOT EXISTS ${include_view}/fmt)
    file(CREATE_LINK ${KIV_FMT_INCLUDE_DIR}/fmt ${include_view}/fmt SYMBOLIC)
  endif()
  # Boost's containers and offset pointers lay out the shared-memory records.
  if(KIV_BOOST_INCLUDE_DIR AND NOT EXISTS ${include_view}/boost)
    file(CREATE_LINK ${KIV_BOOST_INCLUDE_DIR}/boost ${include_view}/boost SYMBOLIC)
  endif()
  add_test(NAME ${name} COMMAND ${KIV_ARMHF_CXX} -std=c++20 -fsyntax-only -Wall -Wextra
    -I${PROJECT_SOURCE_DIR} -isystem ${include_view} ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 300)
endfunction()
