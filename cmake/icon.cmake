# The icon's drawing: the demo level's plan as plantool svg draws it, shared by the programs' build and the web page's.
# pv_draw_icon(TARGET PLANTOOL DIR [DEPENDS...]): a target of the build's default set that
# makes DIR/planview.svg with the given plantool.
function(pv_draw_icon target tool dir)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${dir}/planview.svg
    COMMAND ${tool} demo ${dir}/demo.map
    # The drawing needs no tile names: an empty names file keeps the build's own folder out of it.
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/names.h
    COMMAND ${tool} svg ${dir}/demo.map --names ${dir}/names.h -o ${dir}/planview.svg
    DEPENDS ${ARGN}
    WORKING_DIRECTORY ${dir}
    COMMENT "Drawing the icon from the demo level"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${dir}/planview.svg)
endfunction()
