# Warnings are errors on the project's own code only.
function(orvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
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
