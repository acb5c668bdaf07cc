# The project's own code builds warning-free; scripts/test (and so CI) makes
# warnings errors, a user's or packager's build does not fail on them.
set(orvex_warning_flags -Wall -Wextra)
if(ORVEX_WERROR)
  list(APPEND orvex_warning_flags -Werror)
endif()
# GCC 12 reports std::string's own copies as overlapping at -O3 (GCC bug
# 105329, fixed in 13): a false positive on correct code in every Release build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND orvex_warning_flags -Wno-restrict)
endif()

function(orvex_warnings target)
  target_compile_options(${target} PRIVATE ${orvex_warning_flags})
endfunction()

# One static library per core folder, from every .cpp below it. Folders may
# depend on each other in a cycle (the controller and its links do); CMake
# repeats such static libraries on the link line.
function(orvex_core_library folder)
  cmake_parse_arguments(A "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/empty_${folder}.cpp)
    file(WRITE ${stub} "// ${folder} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(orvex_${folder} STATIC ${srcs})
  target_include_directories(orvex_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  orvex_warnings(orvex_${folder})
  foreach(dep IN LISTS A_DEPS)
    target_link_libraries(orvex_${folder} PUBLIC orvex_${dep})
  endforeach()
  if(A_PUBLIC_LIBS)
    target_link_libraries(orvex_${folder} PUBLIC ${A_PUBLIC_LIBS})
  endif()
endfunction()
