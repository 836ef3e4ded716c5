# Installing beyond the programs and their pages: the icon, the bash completions, the web page's folder, and the Debian package (cpack -G DEB).

# The icons are the demo level's plan, drawn by plantool when the programs are built. A cross
# build cannot run its own plantool and names a native one, as it names a native font tool.
set(PLANVIEW_HOST_PLANTOOL "" CACHE FILEPATH "plantool of a native build, for a cross build's icon")
if(PLANVIEW_HOST_PLANTOOL)
  set(pv_icon_tool ${PLANVIEW_HOST_PLANTOOL})
  set(pv_icon_depends)
else()
  set(pv_icon_tool $<TARGET_FILE:plantool>)
  set(pv_icon_depends plantool)
endif()
include(${CMAKE_SOURCE_DIR}/cmake/icon.cmake)
set(pv_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(pv_icon ${pv_icon_dir}/planview.svg)
pv_draw_icon(icons ${pv_icon_tool} ${pv_icon_dir} ${pv_icon_depends})
install(FILES ${pv_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps OPTIONAL)
foreach(n IN LISTS PV_ICON_SIZES)
  install(FILES ${pv_icon_dir}/${n}x${n}/planview.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps OPTIONAL)
endforeach()

# bash completions, where bash-completion looks for them (its own folder when it is installed
# under this prefix, else the usual one under the prefix's data folder).
set(pv_completions_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/completion/plantool DESTINATION ${pv_completions_dir})
if(PLANVIEW_WINDOW)
  install(FILES ${CMAKE_SOURCE_DIR}/completion/planview DESTINATION ${pv_completions_dir})
endif()

# The web page goes in share/planview/web by the install rule beside the programs' (the site
# folder PLANVIEW_WEB_SITE names; scripts/package.sh gives the one its web build made).

# The Debian package: cpack -G DEB in a build folder configured with the /usr prefix
# (scripts/package.sh makes one).
set(CPACK_PACKAGE_NAME planview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "planview maintainers <planview@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plan viewer for version-7 level maps")
set(CPACK_PACKAGE_DESCRIPTION "planview draws a version-7 level map from above on a 640x480 16-colour
screen in a window, and tells what its sprites, walls and sectors are.
plantool does the same work without a window: statistics, checks, record
dumps, information lines, tag links, queries, PNG and SVG pictures.

The package also holds the web page (the viewer built for WebAssembly),
a desktop entry, a MIME type for levels known by their content, and bash
completions.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian's rules the install tree does not follow itself: gzipped man pages, the copyright
# file, changelog.Debian.gz; done on cpack's staging tree only, so cmake --install is unchanged.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb-tidy.cmake)
set(pv_deb_doc ${CMAKE_BINARY_DIR}/deb-doc)
file(MAKE_DIRECTORY ${pv_deb_doc})
# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE pv_licence)
string(STRIP "${pv_licence}" pv_licence)
string(REGEX REPLACE "\n\n" "\n.\n" pv_licence "${pv_licence}")
string(REPLACE "\n" "\n " pv_licence "${pv_licence}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${pv_deb_doc}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${pv_deb_doc}/changelog.Debian @ONLY)
set(CPACK_PV_DEB_DOC ${pv_deb_doc})
set(CPACK_PV_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PV_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_GENERATOR DEB)
include(CPack)
