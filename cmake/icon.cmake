# The icon's drawing: the demo level's plan as plantool draws it, shared by the programs' build and the web page's.
# The sizes of the PNG icons, in pixels on a side, as the desktop's icon themes ask for them.
set(PV_ICON_SIZES 16 32 48 64 128 256)

# pv_draw_icon(TARGET PLANTOOL DIR [DEPENDS...]): a target of the build's default set that
# makes DIR/planview.svg (as plantool svg draws the plan) and DIR/NxN/planview.png for each
# size of PV_ICON_SIZES (plantool demo --icon N) with the given plantool.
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
  set(pngs)
  foreach(n IN LISTS PV_ICON_SIZES)
    file(MAKE_DIRECTORY ${dir}/${n}x${n})
    add_custom_command(
      OUTPUT ${dir}/${n}x${n}/planview.png
      COMMAND ${tool} demo --icon ${n} ${dir}/${n}x${n}/planview.png
      DEPENDS ${ARGN}
      WORKING_DIRECTORY ${dir}
      COMMENT "Drawing the ${n}x${n} icon from the demo level"
      VERBATIM)
    list(APPEND pngs ${dir}/${n}x${n}/planview.png)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${dir}/planview.svg ${pngs})
endfunction()
