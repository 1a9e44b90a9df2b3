# Values a project may hold that no formula of their shader can take: an index of refraction of
# 1e30, 0 or -1, a specular roughness of 1e30, the water shader at -1 throughout, a haze, blue-sky
# or cloud sun glow power of 1e30, a colour that is infinite or no number. Each frame is finite:
# the indices, roughnesses and powers are held where the formulas still hold, a colour that is not
# finite is refused with a warning. Before, the frame's pixels there were NaN and the run ended
# with 0.
set(LV_FINITE_ABSENT "pixels of the frame are infinite or not a number")
# `project` the project, `edit` a sed line that changes it (checked to change it); further checks
# for run_lvrender.sh may follow.
# A sanitized build renders the frame at 16 x 9: what the sanitizers add is the arithmetic's
# undefined behaviour on these values, which a few pixels reach as well as the whole frame, and
# each 64 x 36 frame took most of a minute of the suite there. Without their holds, each value
# that leaves pixels not finite at 64 x 36 leaves them at 16 x 9 too.
if(LV_SANITIZE)
  set(LV_FINITE_SIZE 16 9)
else()
  set(LV_FINITE_SIZE 0 0)
endif()
function(lv_finite_frame name project edit)
  set(out ${LV_RENDER_OUT}/finite_frame_${name})
  add_test(NAME Lvrender.FiniteFrames.${name}
    COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && sed \"$2\" \"$1\" >\"$0/p.lvd\" &&
        ! cmp -s \"$1\" \"$0/p.lvd\" && cp \"$3\" \"$0/\" &&
        if [ \"$5\" != 0 ]; then bash \"$4\" \"$0/p.lvd\" \"$5\" \"$6\" >\"$0/small.lvd\" &&
          mv \"$0/small.lvd\" \"$0/p.lvd\"; fi && shift 6 && \"$@\" &&
        test -s \"$0/img.0001.exr\""
      ${out} ${project} "${edit}" ${LV_RENDER_TESTS}/testdata/grass_blades.png
      ${LV_RENDER_TESTS}/small_project.sh ${LV_FINITE_SIZE}
      ${LV_RUN_LVRENDER} --status 0 ${LV_HEIGHTFIELD_RUN} --absent "${LV_FINITE_ABSENT}" ${ARGN}
      -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 4 -o ${out}/img.%04d.exr)
  set_tests_properties(Lvrender.FiniteFrames.${name} PROPERTIES TIMEOUT 120)
endfunction()
set(LV_FINITE_TERRAIN ${LV_RENDER_TESTS}/testdata/terrain_64x36.lvd)
set(LV_FINITE_SHADERS ${CMAKE_CURRENT_SOURCE_DIR}/hostile/testdata/shaders16.lvd)
set(LV_SPHERE "/name = \"Sphere Surface\"/,/<\\/default_shader>/")
set(LV_WATER "/<water_shader/,/<\\/water_shader>/")
set(LV_ATMOSPHERE "/<planet_atmosphere/,/<\\/planet_atmosphere>/")

# An index of -1 leaves these frames finite even unheld; 0 is what shows the sphere's and the
# water's holds (unheld, 40 and 1062 pixels NaN; 5 and 127 at 16 x 9).
lv_finite_frame(DefaultShaderIndexMinusOne ${LV_FINITE_TERRAIN}
  "${LV_SPHERE}s|index_of_refraction = \"1.5\"|index_of_refraction = \"-1\"|")
lv_finite_frame(DefaultShaderIndex0 ${LV_FINITE_TERRAIN}
  "${LV_SPHERE}s|index_of_refraction = \"1.5\"|index_of_refraction = \"0\"|")
lv_finite_frame(DefaultShaderSpecularRoughness1e30 ${LV_FINITE_TERRAIN}
  "${LV_SPHERE}s|specular_roughness = \"0.3\"|specular_roughness = \"1e30\"|")
lv_finite_frame(WaterShaderIndex1e30 ${LV_FINITE_TERRAIN}
  "${LV_WATER}s|index_of_refraction = \"1.33\"|index_of_refraction = \"1e30\"|")
lv_finite_frame(WaterShaderIndex0 ${LV_FINITE_TERRAIN}
  "${LV_WATER}s|index_of_refraction = \"1.33\"|index_of_refraction = \"0\"|")
lv_finite_frame(WaterShaderAtMinusOneThroughout ${LV_FINITE_TERRAIN}
  "${LV_WATER}{/roughness = /,/decay_distance = /s|= \"[-0-9.e]*\"$|= \"-1\"|}")
lv_finite_frame(HazeGlowPower1e30 ${LV_FINITE_TERRAIN}
  "${LV_ATMOSPHERE}s|haze_glow_power = \"1\"|haze_glow_power = \"1e30\"|")
lv_finite_frame(BlueSkyGlowPower1e30 ${LV_FINITE_TERRAIN}
  "${LV_ATMOSPHERE}s|bluesky_glow_power = \"0.75\"|bluesky_glow_power = \"1e30\"|")
lv_finite_frame(EasyCloudSunGlowPower1e30 ${LV_FINITE_TERRAIN}
  "/<easy_cloud/,/<\\/easy_cloud>/s|sun_glow_power = \"1\"|sun_glow_power = \"1e30\"|")
foreach(colour nan inf)
  lv_finite_frame(ColourOf${colour} ${LV_FINITE_TERRAIN}
    "${LV_SPHERE}s|diffuse_colour = \"1 1 1\"|diffuse_colour = \"${colour} ${colour} ${colour}\"|"
    # The default shader's default colour, as the project is read.
    --has "Warning: Sphere Surface: diffuse_colour \"${colour} ${colour} ${colour}\" is not a colour, so it stays 0.5 0.5 0.5.")
endforeach()
# The card of the 16 x 16 project under a glass and a reflective shader of index 1e30, lit, at its
# own size in every build.
set(LV_FINITE_SIZE 0 0)
foreach(shader Glass Refl)
  lv_finite_frame(${shader}Index1e30 ${LV_FINITE_SHADERS}
    "s|surface_shader = \"Glass\"|surface_shader = \"${shader}\"|; /name = \"${shader}\"/,/index_of_refraction/s|index_of_refraction = \"1.[0-9]*\"|index_of_refraction = \"1e30\"|")
endforeach()
# A frame that still holds pixels that are not finite says how many: here the grass blades' opacity
# image is NaN throughout (8 x 8 half-float RGBA), which leaves 207 of the 64 x 36 frame's pixels
# NaN. An image's pixels are its own: they are not held.
set(out ${LV_RENDER_OUT}/finite_frame_count)
add_test(NAME Lvrender.FiniteFrames.AFrameWithPixelsThatAreNotFiniteSaysHowMany
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" &&
      sed 's|opacity_image = \"grass_blades.png\"|opacity_image = \"nan_opacity.exr\"|' \"$1\" >\"$0/p.lvd\" &&
      ! cmp -s \"$1\" \"$0/p.lvd\" && cp \"$2\" \"$0/\" && shift 2 && \"$@\""
    ${out} ${LV_FINITE_TERRAIN} ${CMAKE_CURRENT_SOURCE_DIR}/hostile/testdata/nan_opacity.exr
    ${LV_RUN_LVRENDER} --status 0 ${LV_HEIGHTFIELD_RUN}
    --has "Warning: 207 ${LV_FINITE_ABSENT}."
    -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 4 -o ${out}/img.%04d.exr)
set_tests_properties(Lvrender.FiniteFrames.AFrameWithPixelsThatAreNotFiniteSaysHowMany
  PROPERTIES TIMEOUT 120)
