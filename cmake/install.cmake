# `cmake --install`: the program and qeltool in bin, its icons and launcher entry under share. The help goes
# to share/qel with the main window's rule. The program looks for its data relative to itself, so
# the destinations are fixed rather than taken from GNUInstallDirs.
install(TARGETS qel qeltool RUNTIME DESTINATION bin)

foreach(icon 48x48/apps/qel.png 256x256/apps/qel.png scalable/apps/qel.svg)
  get_filename_component(icon_folder ${icon} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${icon}
          DESTINATION share/icons/hicolor/${icon_folder})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/qel.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/mime/qel.xml DESTINATION share/mime/packages)
