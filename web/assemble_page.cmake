# Puts the page together: the template with the style sheet, the program
# (Emscripten's module, the WebAssembly inside it) and the page's script
# inlined, so that one file works from disk, where a page may not fetch.
#   cmake -DTEMPLATE=... -DSTYLE=... -DPAGE_SCRIPT=... -DSETTINGS_SCRIPT=... -DREPLAY_SCRIPT=...
#         -DPROGRAM=... -DOUTPUT=...
#         -P assemble_page.cmake
file(READ ${TEMPLATE} html)
file(READ ${STYLE} style)
file(READ ${PROGRAM} program)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${SETTINGS_SCRIPT} settings_script)
file(READ ${REPLAY_SCRIPT} replay_script)
foreach(part program page_script settings_script replay_script)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds </script at ${at}: it cannot be inlined")
  endif()
endforeach()
foreach(slot style program settings_script replay_script page_script)
  string(FIND "${html}" "/*@${slot}@*/" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no slot /*@${slot}@*/")
  endif()
  string(REPLACE "/*@${slot}@*/" "${${slot}}" html "${html}")
endforeach()
file(WRITE ${OUTPUT}.part "${html}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
