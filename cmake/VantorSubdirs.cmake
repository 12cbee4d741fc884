# vantor_subdirs(a b c): adds each listed folder. A listed folder without a
# CMakeLists.txt stops the configure, so the lists always match the tree: a
# module that is planned but not yet built is named in DESIGN.md, not here.
macro(vantor_subdirs)
  foreach(dir ${ARGN})
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      file(RELATIVE_PATH _vantor_where "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
      message(FATAL_ERROR "vantor_subdirs: ${_vantor_where}/CMakeLists.txt does not exist; "
                          "add the folder or take it out of the list in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    add_subdirectory(${dir})
  endforeach()
endmacro()
