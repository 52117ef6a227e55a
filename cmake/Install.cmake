# What `cmake --install` lays out: the executable in bin/, what it reads at run time (templates,
# skin, pictures, settings, guide, schemas) in share/tessaro/, and the desktop entry, icons and
# AppStream metadata where the desktop looks for them. An installed copy finds its resources in
# ../share/tessaro beside its bin/ and writes its data into the user's data folder.
include(GNUInstallDirs)

# Folders are made 0755 whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TESSARO_DESKTOP_ID it.tessaro.Tessaro)
set(desktop_source "${PROJECT_SOURCE_DIR}/resources/desktop")
set(resources_dir "${CMAKE_INSTALL_DATADIR}/tessaro")

install(TARGETS tessaro RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/program/" DESTINATION "${resources_dir}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES "${TESSARO_BIN_DIR}/guida.pdf" DESTINATION "${resources_dir}")

install(FILES "${desktop_source}/${TESSARO_DESKTOP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${desktop_source}/${TESSARO_DESKTOP_ID}.metainfo.xml"
               "${CMAKE_BINARY_DIR}/desktop/${TESSARO_DESKTOP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/desktop/${TESSARO_DESKTOP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(icons "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES "${desktop_source}/icons/tessaro.svg" DESTINATION "${icons}/scalable/apps")
foreach(size 16 32 48 64 128 256)
    install(FILES "${desktop_source}/icons/tessaro-${size}.png" DESTINATION "${icons}/${size}x${size}/apps"
            RENAME tessaro.png)
endforeach()

# The documentation folder a Debian package must carry: the copyright file and the changelog,
# compressed without a time stamp so that two builds give the same file.
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/tessaro")
install(FILES "${desktop_source}/copyright" DESTINATION "${doc_dir}")
set(changelog_gz "${CMAKE_BINARY_DIR}/desktop/changelog.gz")
configure_file("${desktop_source}/changelog" "${CMAKE_BINARY_DIR}/desktop/changelog" @ONLY)
add_custom_command(
    OUTPUT "${changelog_gz}"
    COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/desktop/changelog" > "${changelog_gz}"
    DEPENDS "${CMAKE_BINARY_DIR}/desktop/changelog"
    COMMENT "Compressing the package changelog")
add_custom_target(tessaro_changelog ALL DEPENDS "${changelog_gz}")
install(FILES "${changelog_gz}" DESTINATION "${doc_dir}")

# The manual page, compressed the same way.
set(manual_gz "${CMAKE_BINARY_DIR}/desktop/tessaro.1.gz")
configure_file("${desktop_source}/tessaro.1" "${CMAKE_BINARY_DIR}/desktop/tessaro.1" @ONLY)
add_custom_command(
    OUTPUT "${manual_gz}"
    COMMAND gzip -9 -n -c "${CMAKE_BINARY_DIR}/desktop/tessaro.1" > "${manual_gz}"
    DEPENDS "${CMAKE_BINARY_DIR}/desktop/tessaro.1"
    COMMENT "Compressing the manual page")
add_custom_target(tessaro_manual ALL DEPENDS "${manual_gz}")
install(FILES "${manual_gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# What the install rules copy, built without the tests; installing and packaging build nothing more.
add_custom_target(tessaro_installables DEPENDS tessaro tessaro_resources user_guide tessaro_changelog tessaro_manual)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
