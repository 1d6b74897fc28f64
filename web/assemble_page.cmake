# Puts the page together, twice:
# - OUTPUT, the one file: the template with the style sheets, the program
#   (Emscripten's module, the WebAssembly inside it) and the page's scripts
#   inlined, so that it works from disk, where a page may not fetch; the
#   favicon inside it too;
# - SERVED/, the page as served: index.html with the program's script as a
#   file of its own (SERVED_PROGRAM, beside its WebAssembly), the icons, the
#   manifest and the service worker, which keeps every file of this version
#   under a name made from what they hold.
# The scripts, the program's and the page's, go in minified (TERSER).
# Each page carries a Content-Security-Policy that lets in only its own
# inline style sheet and scripts, by their hashes.
#   cmake -DTEMPLATE=... -DSTYLES=a.css|b.css -DPAGE_SCRIPTS=a.js|b.js -DICONS=a.png|b.png
#         -DPROGRAM=... -DOUTPUT=... -DSERVED_PROGRAM=... -DSERVED=... -DMANIFEST=... -DWORKER=...
#         -DTERSER=... -P assemble_page.cmake
cmake_minimum_required(VERSION 3.25)  # the new policies: the program's text goes in as it is

# The script in the file `source`, minified, into the variable `out`.
# Top-level names stay as they are: the page's scripts share them, and the
# program's factory is called by name. Debian's terser finds its modules
# among Debian's Node modules.
function(minified source out)
  set(file ${OUTPUT}.minified.part)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${TERSER} ${source} --compress --mangle --output ${file}
    RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "cannot minify ${source} (${TERSER}): ${errors}")
  endif()
  file(READ ${file} text)
  file(REMOVE ${file})
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} template)
minified(${PROGRAM} program)
set(style "")
set(page_script "")
string(REPLACE "|" ";" style_files "${STYLES}")
string(REPLACE "|" ";" script_files "${PAGE_SCRIPTS}")
string(REPLACE "|" ";" icon_files "${ICONS}")
foreach(file IN LISTS style_files)
  file(READ ${file} text)
  string(APPEND style "${text}")
endforeach()
foreach(file IN LISTS script_files)
  file(READ ${file} text)
  string(APPEND page_script "${text}")
endforeach()
file(WRITE ${OUTPUT}.scripts.part "${page_script}")
minified(${OUTPUT}.scripts.part page_script)
file(REMOVE ${OUTPUT}.scripts.part)
foreach(part program page_script)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds </script at ${at}: it cannot be inlined")
  endif()
endforeach()

# The CSP source of the inline text in the variable `name`: its SHA-256,
# base64 (Python's hashlib and base64, as CMake's hash is hex).
function(csp_hash name out)
  set(file ${OUTPUT}.${name}.part)
  file(WRITE ${file} "${${name}}")
  execute_process(
    COMMAND python3 -c "import base64, hashlib, sys; print(base64.b64encode(hashlib.sha256(open(sys.argv[1], 'rb').read()).digest()).decode(), end='')" ${file}
    OUTPUT_VARIABLE hash RESULT_VARIABLE failed)
  file(REMOVE ${file})
  if(failed)
    message(FATAL_ERROR "cannot hash an inline part of the page (python3)")
  endif()
  set(${out} "'sha256-${hash}'" PARENT_SCOPE)
endfunction()

# The page from the template, into `out`: `head` goes into the head,
# `program_tag` is the program's script element (variables of the caller).
function(fill out)
  set(html "${template}")
  foreach(slot style page_script)
    string(FIND "${html}" "/*@${slot}@*/" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${TEMPLATE} has no slot /*@${slot}@*/")
    endif()
    string(REPLACE "/*@${slot}@*/" "${${slot}}" html "${html}")
  endforeach()
  foreach(slot head program)
    string(FIND "${html}" "<!--@${slot}@-->" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${TEMPLATE} has no slot <!--@${slot}@-->")
    endif()
  endforeach()
  string(REPLACE "<!--@program@-->" "${program_tag}" html "${html}")
  string(REPLACE "<!--@head@-->" "${head}" html "${html}")
  set(${out} "${html}" PARENT_SCOPE)
endfunction()

csp_hash(style style_hash)
csp_hash(page_script script_hash)
set(common_policy "default-src 'none'; base-uri 'none'; form-action 'none'; object-src 'none'; style-src ${style_hash}")

# The one file: the favicon as a data: address.
list(GET icon_files 0 favicon)
execute_process(COMMAND base64 -w0 ${favicon} OUTPUT_VARIABLE favicon_base64 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${favicon} (base64)")
endif()
csp_hash(program program_hash)
# The program's WebAssembly is fetched from the data: address inside it.
set(policy "${common_policy}; script-src ${program_hash} ${script_hash} 'wasm-unsafe-eval'; img-src data:; connect-src data:")
set(head "<meta http-equiv=\"Content-Security-Policy\" content=\"${policy}\">\n<link rel=\"icon\" href=\"data:image/png;base64,${favicon_base64}\">")
set(program_tag "<script>${program}</script>")
fill(html)
file(WRITE ${OUTPUT}.part "${html}")
file(RENAME ${OUTPUT}.part ${OUTPUT})

# The served page.
get_filename_component(program_name ${SERVED_PROGRAM} NAME)
string(REGEX REPLACE "\\.js$" ".wasm" wasm_name ${program_name})
set(policy "${common_policy}; script-src 'self' ${script_hash} 'wasm-unsafe-eval'; img-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'")
set(head "<meta http-equiv=\"Content-Security-Policy\" content=\"${policy}\">\n<link rel=\"icon\" href=\"icon-32.png\">\n<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<meta name=\"theme-color\" content=\"#000000\">")
set(program_tag "<script src=\"${program_name}\"></script>")
fill(html)
file(WRITE ${SERVED}/index.html.part "${html}")
file(RENAME ${SERVED}/index.html.part ${SERVED}/index.html)
minified(${SERVED_PROGRAM} served_program)
file(WRITE ${SERVED}/${program_name}.part "${served_program}")
file(RENAME ${SERVED}/${program_name}.part ${SERVED}/${program_name})
get_filename_component(program_dir ${SERVED_PROGRAM} DIRECTORY)
file(COPY ${program_dir}/${wasm_name} DESTINATION ${SERVED})
set(files "index.html" "${program_name}" "${wasm_name}" "manifest.webmanifest")
foreach(icon IN LISTS icon_files)
  get_filename_component(name ${icon} NAME)
  file(COPY ${icon} DESTINATION ${SERVED})
  list(APPEND files ${name})
endforeach()
file(COPY ${MANIFEST} DESTINATION ${SERVED})
# The version is what the files hold: a new build that changes any of them
# is a new version, which the worker takes when it is served.
set(everything "")
foreach(name IN LISTS files)
  file(SHA256 ${SERVED}/${name} hash)
  string(APPEND everything "${name} ${hash}\n")
endforeach()
string(SHA256 version "${everything}")
string(SUBSTRING ${version} 0 16 version)
list(TRANSFORM files PREPEND "'")
list(TRANSFORM files APPEND "'")
list(JOIN files ", " file_list)
file(READ ${WORKER} worker)
string(REPLACE "/*@version@*/" "'${version}'" worker "${worker}")
string(REPLACE "/*@files@*/" "${file_list}" worker "${worker}")
file(WRITE ${SERVED}/sw.js "${worker}")
