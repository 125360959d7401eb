# Manual pages and documents as a Debian package wants them: compressed by gzip -9n (no name or
# time inside, so the same build makes the same bytes).

# lomirka_manual_page(TARGET SECTION SUMMARY): the program's manual page, written by help2man from
# its own --help and --version, installed with the program.
find_program(HELP2MAN help2man REQUIRED)
function(lomirka_manual_page target section summary)
  set(page ${CMAKE_BINARY_DIR}/packaging/${target}.${section})
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LOMIRKA_RELEASE_EPOCH}
      ${HELP2MAN} --section=${section} --name=${summary} --no-info --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nkf ${page}
    DEPENDS ${target} VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# lomirka_packed_document(FILE DESTINATION): FILE (made by the build) compressed and installed.
function(lomirka_packed_document file destination)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz COMMAND gzip -9nkf ${file} DEPENDS ${file} VERBATIM)
  add_custom_target(${name}_packed ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destination})
endfunction()
