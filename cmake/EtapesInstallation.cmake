# Run by `cmake --install` (see Installation.cmake), with TARVO_VST_DIR,
# TARVO_INSTALL_DIR, TARVO_CONFIG_HOME, TARVO_PLUGIN and TARVO_PRESETS_USINE
# set. file(INSTALL) puts DESTDIR before absolute destinations itself; the
# InstallDirectory file is written by hand, so it gets DESTDIR here.

foreach(v VST_DIR INSTALL_DIR CONFIG_HOME)
  if("${TARVO_${v}}" STREQUAL "")
    message(FATAL_ERROR "TARVO_${v} is empty")
  endif()
  # A relative folder is taken below the install prefix, as CMake's own
  # destinations are.
  get_filename_component(TARVO_${v} "${TARVO_${v}}" ABSOLUTE BASE_DIR "${CMAKE_INSTALL_PREFIX}")
endforeach()

# The plug-in adds its separator to the folder, and uses no file of a folder
# whose text, so completed, is longer than 200 characters.
string(LENGTH "${TARVO_INSTALL_DIR}/" longueur)
if(longueur GREATER 200)
  message(FATAL_ERROR "The install folder must stay within 199 characters: ${TARVO_INSTALL_DIR}")
endif()

file(INSTALL "${TARVO_PLUGIN}" DESTINATION "${TARVO_VST_DIR}")

# Only the preset files; the folder is made even when there are none yet,
# since the plug-in keeps its instance file and settings there.
file(GLOB presets "${TARVO_PRESETS_USINE}/preset[0-9][0-9][0-9][0-9].inf"
                  "${TARVO_PRESETS_USINE}/preset[0-9][0-9][0-9][0-9].prt")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${TARVO_INSTALL_DIR}")
if(presets)
  file(INSTALL ${presets} DESTINATION "${TARVO_INSTALL_DIR}")
endif()

set(valeur "$ENV{DESTDIR}${TARVO_CONFIG_HOME}/Quenor/Tarvo Vocoder/InstallDirectory")
message(STATUS "Installing: ${valeur} (${TARVO_INSTALL_DIR}/)")
file(WRITE "${valeur}" "${TARVO_INSTALL_DIR}/\n")
