# Values of the render node and of nodes whose parameters mirror each other, read from a project
# or edited by a program, that no control would let through.

# A NaN read into one side of a mirrored pair: the render node's GI values and their copies in
# its GI settings, and the colour adjust shader's colours and sliders. Each side set the other
# again until the stack ran out while the project was read; now the frame renders.
set(LV_HOSTILE_STATUS 0)
foreach(name GI_sample_quality GI_blur_radius GI_prepass_padding)
  set(out ${LV_RENDER_OUT}/nan_node_${name})
  lv_hostile_run(NotANumber.RenderNode.${name}.IsReadWithoutEchoing
    "sed 's|^\t\timage_width = \"16\"$|&\\n\t\t${name} = \"nan\"|' ${LV_RENDER_PROJECT}" "" "true")
  set(out ${LV_RENDER_OUT}/nan_gi_${name})
  lv_hostile_run(NotANumber.GISettings.${name}.IsReadWithoutEchoing
    "sed 's|^\t</render>$|\t\t<render_GI_settings name = \"GI\" ${name} = \"nan\"></render_GI_settings>\\n&|' ${LV_RENDER_PROJECT}"
    "" "true")
endforeach()
foreach(pair "black_point;nan 0 0" "white_point;nan 1 1" "gamma;nan 1 1" "black_point_adjust;nan"
    "white_point_adjust;nan" "gamma_adjust;nan")
  list(GET pair 0 name)
  list(GET pair 1 value)
  set(out ${LV_RENDER_OUT}/nan_colour_adjust_${name})
  lv_hostile_run(NotANumber.ColourAdjust.${name}.IsReadWithoutEchoing
    "sed 's|^\t<render$|\t<colour_adjust_shader name = \"Adjust\" ${name} = \"${value}\"></colour_adjust_shader>\\n&|' ${LV_RENDER_PROJECT}"
    "" "true")
endforeach()
set(LV_HOSTILE_STATUS 1)
