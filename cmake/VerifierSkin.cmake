# Runs the skin generator twice into fresh folders and checks that both runs
# write the same bytes and that they are the committed ones.
#   cmake -DGENERATEUR=<tarvo-skin> -DSOURCE=<repository> -DSORTIE=<scratch folder> -P VerifierSkin.cmake
file(REMOVE_RECURSE "${SORTIE}")
foreach(essai 1 2)
  file(MAKE_DIRECTORY "${SORTIE}/${essai}")
  execute_process(COMMAND "${GENERATEUR}" "${SORTIE}/${essai}" "${SORTIE}/${essai}/preview.png"
                  RESULT_VARIABLE resultat)
  if(NOT resultat EQUAL 0)
    message(FATAL_ERROR "the skin generator failed (${resultat})")
  endif()
endforeach()
file(GLOB fichiers RELATIVE "${SORTIE}/1" "${SORTIE}/1/*")
file(GLOB commis RELATIVE "${SOURCE}/resources/skin" "${SOURCE}/resources/skin/*")
list(REMOVE_ITEM fichiers preview.png)
list(SORT fichiers)
list(SORT commis)
if(NOT fichiers STREQUAL commis)
  message(FATAL_ERROR "the generator writes ${fichiers}\nresources/skin holds ${commis}")
endif()
foreach(f ${fichiers} preview.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SORTIE}/1/${f}" "${SORTIE}/2/${f}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "two runs of the generator differ in ${f}")
  endif()
endforeach()
foreach(f ${fichiers})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SORTIE}/1/${f}" "${SOURCE}/resources/skin/${f}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "resources/skin/${f} is not what the generator draws: rebuild the target skin")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SORTIE}/1/preview.png" "${SOURCE}/docs/editor-preview.png"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "docs/editor-preview.png is not what the generator draws: rebuild the target skin")
endif()
