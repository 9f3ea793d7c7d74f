# Builds a text file into a library as one function returning its bytes:
#   mevo_embed_text(<target> <input file> <output .cpp> <C++ namespace> <function name>)
# The generated source defines `std::string_view <namespace>::<function>()`; the matching
# declaration lives in a header beside the input. The file is regenerated when the input
# changes, so an edit to the text needs no re-configure.
function(mevo_embed_text target input output namespace function)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAMESPACE=${namespace} -DFUNCTION=${function}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTextScript.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/EmbedTextScript.cmake
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
