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

# With the aspect locked, a pixel aspect of 0 (divided as 1e-12) or an image aspect of 1e-300
# asks for a size past an int, and a pixel aspect of -1 or -0.5 for a width of -16 or -32 (saved
# as it stood, the frame came out 16 wide): the saved project keeps its 16 x 16, which then
# renders.
foreach(edit "pixel_aspect_ratio;0" "image_aspect_ratio;1e-300" "pixel_aspect_ratio;-1"
    "pixel_aspect_ratio;-0.5")
  list(GET edit 0 name)
  list(GET edit 1 value)
  set(out ${LV_RENDER_OUT}/locked_${name}_${value})
  add_test(NAME Lvrender.HostileInput.LockedAspect.${name}.${value}.KeepsTheImageSize
    COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && \"$1\" \"$2\" \"$0/p.lvd\" \"$3\" --set 'Render 1' lock_aspect_ratio 1 --set 'Render 1' \"$4\" \"$5\" &&
        grep -q '^\t\timage_width = \"16\"$' \"$0/p.lvd\" && grep -q '^\t\timage_height = \"16\"$' \"$0/p.lvd\" &&
        shift 5 && \"$@\" && test -s \"$0/img.0001.bmp\""
      ${out} $<TARGET_FILE:lv_project_resave> ${LV_RENDER_PROJECT} $<TARGET_FILE_DIR:corenodes>
      ${name} ${value}
      ${LV_RUN_LVRENDER} --status 0 ${LV_RENDER_RUN}
      -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 1 -o ${out}/img.%04d.bmp)
  set_tests_properties(Lvrender.HostileInput.LockedAspect.${name}.${value}.KeepsTheImageSize
    PROPERTIES FIXTURES_REQUIRED LvProjectResave TIMEOUT 60)
endforeach()

# The small example at a pixel aspect of 0: its final pass diced without end; the frame renders
# with the pixel aspect its image holds, 0.01.
set(out ${LV_RENDER_OUT}/pixel_aspect_0)
add_test(NAME Lvrender.HostileInput.PixelAspect0OfTheSmallExampleRendersItsFrame
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" &&
      bash ${LV_RENDER_TESTS}/images_beside.sh \"$2\" \"$0\" &&
      \"$1\" \"$2\" \"$0/p.lvd\" \"$3\" --set 'Render 1' pixel_aspect_ratio 0 &&
      shift 3 && \"$@\" && test -s \"$0/img.0001.bmp\""
    ${out} $<TARGET_FILE:lv_project_resave> ${LV_SMALL_EXAMPLE} $<TARGET_FILE_DIR:corenodes>
    ${LV_RUN_LVRENDER} --status 0 ${LV_HEIGHTFIELD_RUN} --any-err
    -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 2 -o ${out}/img.%04d.bmp)
set_tests_properties(Lvrender.HostileInput.PixelAspect0OfTheSmallExampleRendersItsFrame
  PROPERTIES FIXTURES_REQUIRED LvProjectResave TIMEOUT 120)

# The small example at 16 x 16 and a pixel aspect of 1e300: its final pass never left 0 %. The
# frame renders at the held 100, says so, and is finite.
set(out ${LV_RENDER_OUT}/pixel_aspect_1e300)
add_test(NAME Lvrender.HostileInput.PixelAspect1e300IsHeldAndTheFrameEnds
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cp \"$3\" \"$0/\" && bash \"$1\" \"$2\" 16 16 |
      sed 's|^\t\tpixel_aspect_ratio = \"1\"$|\t\tpixel_aspect_ratio = \"1e300\"|' >\"$0/p.lvd\" &&
      grep -q 'pixel_aspect_ratio = \"1e300\"' \"$0/p.lvd\" && shift 3 && \"$@\" && test -s \"$0/img.0001.exr\""
    ${out} ${LV_RENDER_TESTS}/small_project.sh ${LV_SMALL_EXAMPLE}
    ${LV_RENDER_TESTS}/testdata/grass_blades.png
    ${LV_RUN_LVRENDER} --status 0 ${LV_HEIGHTFIELD_RUN}
    --has "Warning: Render 1: pixel_aspect_ratio 1e+300 lies outside its range of 0.01 to 100, so 100 is used."
    --absent "pixels of the frame are infinite or not a number"
    -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 2 -o ${out}/img.%04d.exr)
set_tests_properties(Lvrender.HostileInput.PixelAspect1e300IsHeldAndTheFrameEnds
  PROPERTIES TIMEOUT 120)

# -o names a file the node would not write (its image output is off): the run says so and ends
# with 1 before rendering, where it ended with 0 and no file.
set(out ${LV_RENDER_OUT}/output_off)
add_test(NAME Lvrender.HostileInput.OutputAskedForWithTheImageOutputOffIsAnError
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && sed 's|^\t\timage_width = \"16\"$|&\\n\t\toutput_image_file = \"0\"|' \"$1\" >\"$0/p.lvd\" &&
      shift && \"$@\" && test $(ls \"$0\") = p.lvd"
    ${out} ${LV_RENDER_PROJECT}
    ${LV_RUN_LVRENDER} --status 1 ${LV_RENDER_RUN}
    --err-has "ERROR: ${out}/img.%04d.bmp is asked for by -o, but the render node's image output (output_image_file) is off, so no image would be written."
    --absent "Preparing to render frame" --absent "Finished rendering"
    -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 1 -o ${out}/img.%04d.bmp)
