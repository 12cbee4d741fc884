# vantor_subdirs(a b c): adds each listed folder that has a CMakeLists.txt, so a
# module can land on its own without touching its parent's list.
macro(vantor_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()
