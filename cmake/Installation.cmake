# Installing the plug-in.
#
# Linux and other POSIX systems: `cmake --install` copies the plug-in into the
# user's VST folder and the factory presets into the install folder, then
# writes the install folder's path as the first line of
# <configuration folder>/Quenor/Tarvo Vocoder/InstallDirectory, where the
# plug-in looks for it. The three places are cache values:
#   TARVO_VST_DIR      the folder the VST host scans (default ~/.vst)
#   TARVO_INSTALL_DIR  presets, user defaults and options
#                      (default $XDG_DATA_HOME or ~/.local/share, then Quenor/Tarvo Vocoder)
#   TARVO_CONFIG_HOME  the configuration folder (default $XDG_CONFIG_HOME or ~/.config)
# Each can also be given when installing, without touching the build's cache:
#   cmake -DTARVO_INSTALL_DIR=... -P <build>/cmake_install.cmake
# With DESTDIR set every file goes below it; the path written into
# InstallDirectory stays the final one.
#
# Windows: the `installer` target builds an NSIS installer (makensis) that
# copies TarvoVocoder.dll and the presets and writes the registry value.

set(TARVO_PRESETS_USINE ${CMAKE_SOURCE_DIR}/resources/presets)

if(NOT WIN32)
  if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
    set(tarvo_config_defaut "$ENV{XDG_CONFIG_HOME}")
  else()
    set(tarvo_config_defaut "$ENV{HOME}/.config")
  endif()
  if(NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
    set(tarvo_donnees_defaut "$ENV{XDG_DATA_HOME}")
  else()
    set(tarvo_donnees_defaut "$ENV{HOME}/.local/share")
  endif()
  set(TARVO_VST_DIR "$ENV{HOME}/.vst" CACHE PATH "Folder the plug-in is installed into")
  set(TARVO_INSTALL_DIR "${tarvo_donnees_defaut}/Quenor/Tarvo Vocoder" CACHE PATH
      "The plug-in's install folder (presets, user defaults, options)")
  set(TARVO_CONFIG_HOME "${tarvo_config_defaut}" CACHE PATH
      "Configuration folder that receives Quenor/Tarvo Vocoder/InstallDirectory")

  # The cached values, written with bracket quotes so that any character
  # survives, unless the install command gives its own.
  install(CODE "
    set(tarvo_cache_VST_DIR [[${TARVO_VST_DIR}]])
    set(tarvo_cache_INSTALL_DIR [[${TARVO_INSTALL_DIR}]])
    set(tarvo_cache_CONFIG_HOME [[${TARVO_CONFIG_HOME}]])
    foreach(v VST_DIR INSTALL_DIR CONFIG_HOME)
      if(NOT DEFINED TARVO_\${v})
        set(TARVO_\${v} \"\${tarvo_cache_\${v}}\")
      endif()
    endforeach()
    set(TARVO_PLUGIN [[$<TARGET_FILE:TarvoVocoder>]])
    set(TARVO_PRESETS_USINE [[${TARVO_PRESETS_USINE}]])")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/EtapesInstallation.cmake)
else()
  find_program(TARVO_MAKENSIS makensis)
  if(TARVO_MAKENSIS)
    add_custom_target(installer
      COMMAND ${TARVO_MAKENSIS} -V2
              -DVERSION=${PROJECT_VERSION}
              -DPLUGIN=$<TARGET_FILE:TarvoVocoder>
              -DPRESETS=${TARVO_PRESETS_USINE}
              -DSORTIE=${CMAKE_BINARY_DIR}/TarvoVocoder-${PROJECT_VERSION}-setup.exe
              ${CMAKE_SOURCE_DIR}/resources/installer/TarvoVocoder.nsi
      DEPENDS TarvoVocoder
      COMMENT "Building TarvoVocoder-${PROJECT_VERSION}-setup.exe"
      VERBATIM)
  endif()
endif()
