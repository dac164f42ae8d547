# The files that ship with the program: `cmake --install` puts the program in bin and its data
# under share; the help and the icons are also copied beside the program in the build tree, where
# the program and the tests find them as they do when installed. The program looks for its data
# relative to itself, so the destinations are fixed rather than taken from GNUInstallDirs.

# qeltool needs no Qt: it is installed also without the program, with its manual page and its
# bash completion.
install(TARGETS qeltool RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/data/man/qeltool.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/man/ja/qeltool.1 DESTINATION share/man/ja/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/qeltool
        DESTINATION share/bash-completion/completions)

# Without Qt (-DQEL_CORE_ONLY=ON) there is no program and none of its data to install.
if(NOT TARGET qel)
  return()
endif()
install(TARGETS qel RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/data/man/qel.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/man/ja/qel.1 DESTINATION share/man/ja/man1)

file(GLOB help_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/help/*)
foreach(help_file ${help_files})
  get_filename_component(help_name ${help_file} NAME)
  configure_file(${help_file} ${CMAKE_BINARY_DIR}/help/${help_name} COPYONLY)
endforeach()
install(FILES ${help_files} DESTINATION share/qel/help)

# Every size under data/icons/hicolor is one icon of the program; the file association copies
# whatever sizes it finds.
set(icon_theme ${PROJECT_SOURCE_DIR}/data/icons/hicolor)
file(GLOB icons RELATIVE ${icon_theme} CONFIGURE_DEPENDS ${icon_theme}/*/apps/qel.*)
foreach(icon ${icons})
  configure_file(${icon_theme}/${icon} ${CMAKE_BINARY_DIR}/icons/hicolor/${icon} COPYONLY)
  get_filename_component(icon_folder ${icon} DIRECTORY)
  install(FILES ${icon_theme}/${icon} DESTINATION share/icons/hicolor/${icon_folder})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/qel.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/mime/qel.xml DESTINATION share/mime/packages)
