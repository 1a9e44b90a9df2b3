# Hostile inputs: files named by a project that are damaged, endless, claim far more than they
# hold, or are no regular files at all. Each run ends at once with its "ERROR: " line; a
# heightfield or object that fails leaves the render to write its image, and the run then ends
# with status 1 for the error. $0 is the run's
# folder, made afresh; $1 a shell line run inside it that makes the project p.lvd and the input;
# the checker runs with the rest, and the folder must then hold the frame.
set(LV_HOSTILE_DATA ${CMAKE_CURRENT_SOURCE_DIR}/hostile/testdata)
set(LV_HOSTILE_IN_FOLDER
  "rm -rf \"$0\" && mkdir -p \"$0\" && cd \"$0\" && sh -c \"$1\" && shift && \"$@\" && test -s img.0001.bmp")
# `project` is a sed line that makes the project from its template, naming the input at @INPUT@;
# `setup` makes the input. The run ends with LV_HOSTILE_STATUS: 1, for the error, unless the
# caller's scope says otherwise; LV_HOSTILE_PREFIX, when the scope sets it, runs lvrender.
set(LV_HOSTILE_STATUS 1)
set(LV_HOSTILE_PREFIX)
function(lv_hostile_run name project input setup)
  string(REPLACE "@INPUT@" "${input}" project "${project}")
  add_test(NAME Lvrender.HostileInput.${name}
    COMMAND sh -c "${LV_HOSTILE_IN_FOLDER}" ${out} "${project} >p.lvd && ${setup}"
      ${LV_RUN_LVRENDER} --status ${LV_HOSTILE_STATUS} ${LV_HEIGHTFIELD_RUN} ${ARGN}
      -- ${LV_HOSTILE_PREFIX} $<TARGET_FILE:lvrender> ${out}/p.lvd -r -threads 1
      -o ${out}/img.%04d.bmp)
  set_tests_properties(Lvrender.HostileInput.${name} PROPERTIES TIMEOUT 60)
endfunction()
# The heightfield project, and the 16 x 16 card project with an OBJ reader.
function(lv_hostile_heightfield name)
  lv_hostile_run(${name} "sed 's|/no/such/folder/hf.pgm|@INPUT@|' ${LV_HEIGHTFIELD_PROJECT}" ${ARGN})
endfunction()
function(lv_hostile_object name)
  lv_hostile_run(${name}
    "sed 's|^\t<render$|\t<obj_reader name = \"Obj\" filename = \"@INPUT@\"></obj_reader>\\n&|' ${LV_RENDER_PROJECT}"
    ${ARGN})
endfunction()
set(LV_LOAD_FAILED "ERROR: ReadImage: Unable to load image: ")

set(out ${LV_RENDER_OUT}/hostile_fifo)
lv_hostile_heightfield(NamedPipeHeightfieldIsRefusedWithoutWaiting ${out}/hf.pgm "mkfifo hf.pgm"
  --err-has "ERROR: ${out}/hf.pgm is a named pipe, not a regular file")
set(out ${LV_RENDER_OUT}/hostile_zero)
lv_hostile_heightfield(DeviceHeightfieldIsRefused /dev/zero "true"
  --err-has "ERROR: /dev/zero is a character device, not a regular file")
set(out ${LV_RENDER_OUT}/hostile_png)
lv_hostile_heightfield(TinyPngClaiming50000SquaredIsRefusedBeforeAllocating ${out}/hf.png
  "cp ${LV_HOSTILE_DATA}/huge_claim.png hf.png"
  --err-has "ERROR: ReadImage: Unable to (re)allocate image (file ${out}/hf.png)")
set(out ${LV_RENDER_OUT}/hostile_pnm)
lv_hostile_heightfield(PnmHeaderClaiming40000SquaredIsRefusedBeforeAllocating ${out}/hf.ppm
  "printf 'P6\\n40000 40000\\n255\\n%100s' '' >hf.ppm && test $(wc -c <hf.ppm) = 119"
  --err-has "ERROR: ReadImage: Unable to (re)allocate image (file ${out}/hf.ppm)")
set(out ${LV_RENDER_OUT}/hostile_exr)
lv_hostile_heightfield(ExrCutInsideItsChannelListIsRefusedAtOnce ${out}/hf.exr
  "cp ${LV_HOSTILE_DATA}/cut_channels.exr hf.exr" --err-has "${LV_LOAD_FAILED}")
# Headers of coders that can pack a flat frame into a few bytes, claiming 768 MiB to 2 GiB
# decoded: under a 1 GiB address-space limit each is refused before its decoder reserves it.
# (The sanitizers' shadow memory does not fit such a limit.)
if(NOT LV_SANITIZE)
  set(LV_HOSTILE_PREFIX bash -c "ulimit -v 1048576 && exec \"$0\" \"$@\"")
  foreach(kind exr webp j2k jxr)
    set(out ${LV_RENDER_OUT}/hostile_huge_${kind})
    lv_hostile_heightfield(HugeHeaderIsRefusedBeforeDecodingUnderAMemoryLimit.${kind}
      ${out}/hf.${kind} "cp ${LV_HOSTILE_DATA}/huge_header.${kind} hf.${kind}"
      --err-has "ERROR: ReadImage: Unable to (re)allocate image (file ${out}/hf.${kind})"
      --absent "FreeImage error")
  endforeach()
  set(LV_HOSTILE_PREFIX)
endif()
foreach(tiff strips_past_end unknown_compression cut_in_half)
  set(out ${LV_RENDER_OUT}/hostile_${tiff})
  lv_hostile_heightfield(DamagedTiffIsAnError.${tiff} ${out}/hf.tif
    "cp ${LV_HOSTILE_DATA}/${tiff}.tif hf.tif 2>/dev/null || head -c 110 ${LV_HOSTILE_DATA}/good.tif >hf.tif"
    --err-has "${LV_LOAD_FAILED}")
endforeach()
foreach(scale nan inf zero)
  set(out ${LV_RENDER_OUT}/hostile_scale_${scale})
  lv_hostile_heightfield(TerrainFileWithScale.${scale}.IsADamagedFile ${out}/hf.lvt
    "cp ${LV_HOSTILE_DATA}/scale_${scale}.lvt hf.lvt"
    --err-has "ERROR: This is not a Lumivale terrain file ${out}/hf.lvt")
endforeach()
# A world file beside a good heightfield TIFF that cannot be read as one (a folder, a device, a
# 3 GB sparse file without a line end, stopped at the format's bound) is ignored with a warning
# line; the heightfield itself loads and the run ends with 0.
set(LV_HOSTILE_STATUS 0)
set(out ${LV_RENDER_OUT}/hostile_tfw_folder)
lv_hostile_heightfield(WorldFileThatIsAFolderIsIgnoredWithAWarning ${out}/hf.tif
  "cp ${LV_HOSTILE_DATA}/good.tif hf.tif && mkdir hf.tfw" --any-err --err-absent "ERROR" --absent "ERROR"
  --has-re "^Warning: ${out}/hf.tfw is a folder, not a regular file. the world file is ignored$")
set(out ${LV_RENDER_OUT}/hostile_tfw_device)
lv_hostile_heightfield(WorldFileThatIsADeviceIsIgnoredWithAWarning ${out}/hf.tif
  "cp ${LV_HOSTILE_DATA}/good.tif hf.tif && ln -s /dev/zero hf.tfw" --any-err --err-absent "ERROR" --absent "ERROR"
  --has-re "^Warning: ${out}/hf.tfw is a character device, not a regular file. the world file is ignored$")
set(out ${LV_RENDER_OUT}/hostile_tfw_endless)
lv_hostile_heightfield(WorldFileWithAnEndlessLineIsIgnoredWithAWarning ${out}/hf.tif
  "cp ${LV_HOSTILE_DATA}/good.tif hf.tif && truncate -s 3G hf.tfw" --any-err --err-absent "ERROR" --absent "ERROR"
  --has-re "^Warning: ${out}/hf.tfw: line 1 is longer than 4096 bytes. the world file is ignored$")
# A heightfield operator sampling the heightfield shader that reads it, read before the shader:
# the link that closes the loop is refused when the links are resolved after the read and its
# text goes with it, so the operator has no shader to sample (it went round until the stack
# overflowed). The refusal is the notice a refused link gets, as for a loop of populations: the
# frame is written and the run ends with 0.
set(LV_LOOP_from_shader "<heightfield_from_shader name = \"Op\" shader = \"HF Shader\" auto_generate = \"1\" input_node = \"HF Load\"></heightfield_from_shader>")
set(LV_LOOP_generate "<heightfield_generate name = \"Op\" shader = \"HF Shader\" auto_generate = \"1\" size_in_pixels = \"4 4\"></heightfield_generate>")
foreach(op from_shader generate)
  set(out ${LV_RENDER_OUT}/hostile_loop_${op})
  lv_hostile_run(HeightfieldShaderLoopThrough.${op}.IsRefusedAndNeverFollowed
    "sed 's|^\t<heightfield_shader$|\t${LV_LOOP_${op}}\\n&|; s|heightfield = \"HF Load\"|heightfield = \"Op\"|; s|/no/such/folder/hf.pgm|@INPUT@|' ${LV_HEIGHTFIELD_PROJECT}"
    ${out}/hf.pgm "echo '${LV_HEIGHTFIELD_PGM}' >hf.pgm"
    --has "Node cycles!"
    --has "HF Shader couldn't be connected to the Shader input of Op because this would cause a circular path in the node network.")
endforeach()
set(LV_HOSTILE_STATUS 1)
# A raster header whose samples lie in a file on a server, read by a relative name so that GDAL
# is given the data file's name as written: refused with its ERROR line and no connection, run
# in a network namespace with loopback only where the system allows one.
set(out ${LV_RENDER_OUT}/hostile_network_data_file)
add_test(NAME Lvrender.HostileInput.RasterNamingAFileOnANetworkIsRefused
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cd \"$0\" && cp \"$1\" dem.ers &&
      sed -e 's|heightfield_load|geog_heightfield_load|g' -e 's|/no/such/folder/hf.pgm|dem.ers|' \"$2\" >p.lvd &&
      shift 2 && if unshare -n ip link set lo up 2>/dev/null; then set -- unshare -n sh -c 'ip link set lo up && exec \"$@\"' sh \"$@\"; fi &&
      \"$@\" && test -s img.0001.bmp"
    ${out} ${LV_HOSTILE_DATA}/network_data_file.ers ${LV_HEIGHTFIELD_PROJECT}
    ${LV_RUN_LVRENDER} --status 1 ${LV_HEIGHTFIELD_RUN}
    --err-has "ERROR: dem.ers names /vsicurl/http://127.0.0.1:9/dem.raw, a file on the network: network files are not read"
    --err-has "ERROR: An error occurred while loading dem.ers"
    -- $<TARGET_FILE:lvrender> p.lvd -r -threads 1 -o img.%04d.bmp)
set_tests_properties(Lvrender.HostileInput.RasterNamingAFileOnANetworkIsRefused PROPERTIES TIMEOUT 60)
# The same header naming a local data file: a named pipe is refused at once with its ERROR line
# (it held the load for ever), and a raw file of its 4 x 4 samples loads. The run is bounded on
# its own, so that a load waiting on the pipe fails the test instead of holding it.
foreach(run "NamedPipe;mkfifo dem.raw;1" "RawFile;head -c 64 /dev/zero >dem.raw;0")
  list(GET run 0 name)
  list(GET run 1 setup)
  list(GET run 2 status)
  set(out ${LV_RENDER_OUT}/hostile_data_file_${name})
  if(status)
    set(checks
      --err-has "ERROR: ${out}/dem.ers names ${out}/dem.raw, a named pipe: only local regular files are read"
      --err-has "ERROR: An error occurred while loading dem.ers")
  else()
    set(checks --err-absent "ERROR")
  endif()
  add_test(NAME Lvrender.HostileInput.RasterNamingALocalDataFile.${name}
    COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cd \"$0\" &&
        sed 's|/vsicurl/http://127.0.0.1:9/dem.raw|dem.raw|' \"$1\" >dem.ers && ${setup} &&
        sed -e 's|heightfield_load|geog_heightfield_load|g' -e \"s|/no/such/folder/hf.pgm|$0/dem.ers|\" \"$2\" >p.lvd &&
        shift 2 && \"$@\" && test -s img.0001.bmp"
      ${out} ${LV_HOSTILE_DATA}/network_data_file.ers ${LV_HEIGHTFIELD_PROJECT}
      ${LV_RUN_LVRENDER} --status ${status} ${LV_HEIGHTFIELD_RUN} ${checks}
      -- timeout 30 $<TARGET_FILE:lvrender> p.lvd -r -threads 1 -o img.%04d.bmp)
  set_tests_properties(Lvrender.HostileInput.RasterNamingALocalDataFile.${name} PROPERTIES TIMEOUT 60)
endforeach()
# OBJ files: a device, 3 GB without a line end, and a material library that is a device.
set(out ${LV_RENDER_OUT}/hostile_obj_zero)
lv_hostile_object(ObjThatIsADeviceIsRefused /dev/zero "true"
  --err-has "ERROR: /dev/zero is a character device, not a regular file")
set(out ${LV_RENDER_OUT}/hostile_obj_endless)
lv_hostile_object(ObjWithAnEndlessLineIsAnError ${out}/o.obj "truncate -s 3G o.obj"
  --err-has "ERROR: ${out}/o.obj: line 1 is longer than 1048576 bytes")
set(out ${LV_RENDER_OUT}/hostile_mtllib_zero)
lv_hostile_object(MtllibThatIsADeviceIsRefused ${out}/o.obj
  "printf 'mtllib /dev/zero\\nv 0 0 0\\nv 1 0 0\\nv 0 1 0\\nf 1 2 3\\n' >o.obj"
  --err-has "ERROR: /dev/zero is a character device, not a regular file")
# A project that is a named pipe: refused at once, and the run ends with 1.
set(out ${LV_RENDER_OUT}/hostile_project_fifo)
add_test(NAME Lvrender.HostileInput.NamedPipeProjectIsRefusedWithStatusOne
  COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && mkfifo \"$0/p.lvd\" && \"$@\""
    ${out} ${LV_RUN_LVRENDER} --status 1 ${LV_RENDER_RUN}
    --err-has "ERROR: ${out}/p.lvd is a named pipe, not a regular file"
    -- $<TARGET_FILE:lvrender> ${out}/p.lvd -r -o ${out}/img.%04d.bmp)
set_tests_properties(Lvrender.HostileInput.NamedPipeProjectIsRefusedWithStatusOne
  PROPERTIES TIMEOUT 60)
# The machine at fault: under a 96 MiB address-space limit the run cannot start its libraries,
# and says so with ERROR lines and status 1, never an abort before main or after it.
if(NOT LV_SANITIZE)
  set(out ${LV_RENDER_OUT}/hostile_low_memory)
  add_test(NAME Lvrender.HostileInput.LowMemoryLimitEndsWithAnErrorLineNotAnAbort
    COMMAND ${LV_RUN_LVRENDER} --status 1 ${LV_HEIGHTFIELD_RUN} --any-err
      --err-absent "terminate called" --err-absent "std::bad_alloc'"
      -- bash -c "mkdir -p ${out} && (ulimit -v 98304 && exec \"$0\" \"$@\") 2>${out}/err;
          status=$?; cat ${out}/err >&2; grep -q '^ERROR: ' ${out}/err && exit $status; exit 99"
        $<TARGET_FILE:lvrender> ${LV_HEIGHTFIELD_PROJECT} -r -threads 1 -o ${out}/img.%04d.bmp)
  set_tests_properties(Lvrender.HostileInput.LowMemoryLimitEndsWithAnErrorLineNotAnAbort
    PROPERTIES TIMEOUT 60)
endif()
