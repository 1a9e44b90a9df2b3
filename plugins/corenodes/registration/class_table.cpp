// The module's class table, in registration order.
#include "plugins/corenodes/registration/class_table.h"

#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/clouds/cloud_layer_v3.h"
#include "plugins/corenodes/clouds/easy_cloud.h"
#include "plugins/corenodes/heightfields/geog_image_map_shader.h"
#include "plugins/corenodes/heightfields/heightfield_adjust_vertical.h"
#include "plugins/corenodes/heightfields/heightfield_clip_vertical.h"
#include "plugins/corenodes/heightfields/heightfield_crop.h"
#include "plugins/corenodes/heightfields/heightfield_curve_vertical.h"
#include "plugins/corenodes/heightfields/heightfield_displacement_shader.h"
#include "plugins/corenodes/heightfields/heightfield_erode_v2.h"
#include "plugins/corenodes/heightfields/heightfield_erode_v3.h"
#include "plugins/corenodes/heightfields/heightfield_erosion_experiment.h"
#include "plugins/corenodes/heightfields/heightfield_export_lwo.h"
#include "plugins/corenodes/heightfields/heightfield_from_shader.h"
#include "plugins/corenodes/heightfields/heightfield_generate.h"
#include "plugins/corenodes/heightfields/heightfield_make_river.h"
#include "plugins/corenodes/heightfields/heightfield_merge.h"
#include "plugins/corenodes/heightfields/heightfield_resize.h"
#include "plugins/corenodes/heightfields/heightfield_smooth.h"
#include "plugins/corenodes/heightfields/heightfield_smooth_erode.h"
#include "plugins/corenodes/objects/bounding_box.h"
#include "plugins/corenodes/objects/cube.h"
#include "plugins/corenodes/objects/demo_controls.h"
#include "plugins/corenodes/objects/grass_clump.h"
#include "plugins/corenodes/objects/image_file_processor.h"
#include "plugins/corenodes/objects/lake.h"
#include "plugins/corenodes/objects/landmark.h"
#include "plugins/corenodes/objects/lvo_reader.h"
#include "plugins/corenodes/objects/lwo_micro_exporter.h"
#include "plugins/corenodes/objects/micro_exporter.h"
#include "plugins/corenodes/objects/object_writer_lvo.h"
#include "plugins/corenodes/objects/object_writer_lwo.h"
#include "plugins/corenodes/objects/object_writer_obj.h"
#include "plugins/corenodes/objects/octahedron.h"
#include "plugins/corenodes/objects/poly_cube.h"
#include "plugins/corenodes/objects/poly_sphere.h"
#include "plugins/corenodes/objects/populator3.h"
#include "plugins/corenodes/objects/rock.h"
#include "plugins/corenodes/planet/cube_geometry_shader.h"
#include "plugins/corenodes/planet/octahedron_geometry_shader.h"
#include "plugins/corenodes/planet/planet.h"
#include "plugins/corenodes/planet/planet_atmosphere.h"
#include "plugins/corenodes/planet/planet_surface_shader.h"
#include "plugins/corenodes/planet/sky_paint.h"
#include "plugins/corenodes/planet/sky_paint_merge.h"
#include "plugins/corenodes/planet/sky_paint_solve.h"
#include "plugins/corenodes/planet/sphere_geometry_shader.h"
#include "plugins/corenodes/planet/water_shader.h"
#include "plugins/corenodes/registration/live_value_display.h"
#include "plugins/corenodes/registration/lvv_node_pack_in_lvd.h"
#include "plugins/corenodes/registration/magnet_shader.h"
#include "plugins/corenodes/registration/note.h"
#include "plugins/corenodes/registration/notifier.h"
#include "plugins/corenodes/registration/object_writer_err.h"
#include "plugins/corenodes/registration/smoothing_filter_shader.h"
#include "plugins/corenodes/registration/timed_trigger.h"
#include "plugins/corenodes/registration/vortex_vector.h"
#include "plugins/corenodes/surfaces/colour_adjust_shader.h"
#include "plugins/corenodes/surfaces/contour_shader.h"
#include "plugins/corenodes/surfaces/default_shader.h"
#include "plugins/corenodes/surfaces/distance_shader.h"
#include "plugins/corenodes/surfaces/distribution_shader_v2.h"
#include "plugins/corenodes/surfaces/distribution_shader_v3.h"
#include "plugins/corenodes/surfaces/distribution_shader_v4.h"
#include "plugins/corenodes/surfaces/glass_shader.h"
#include "plugins/corenodes/surfaces/lambert_shader.h"
#include "plugins/corenodes/surfaces/merge_shader.h"
#include "plugins/corenodes/surfaces/multi_shader.h"
#include "plugins/corenodes/surfaces/redirect_shader.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"
#include "plugins/corenodes/surfaces/shader_array.h"
#include "plugins/corenodes/surfaces/shape_shader.h"
#include "plugins/corenodes/surfaces/surface_layer.h"
#include "plugins/corenodes/surfaces/tex_coords_from_xyz.h"
#include "plugins/corenodes/surfaces/transform_shaders.h"
#include "plugins/corenodes/surfaces/twist_and_shear_shader.h"
#include "plugins/corenodes/surfaces/visualise_shaders.h"
#include "plugins/corenodes/surfaces/vortex_warp_shader.h"
#include "plugins/corenodes/surfaces/warp_shaders.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader.h"
#include "plugins/corenodes/terrain/alpine_fractal_shader_v2.h"
#include "plugins/corenodes/terrain/compute_normal.h"
#include "plugins/corenodes/terrain/crater_shader.h"
#include "plugins/corenodes/terrain/fake_stones_shader.h"
#include "plugins/corenodes/terrain/fractal_warp_shader.h"
#include "plugins/corenodes/terrain/heightfield_shader.h"
#include "plugins/corenodes/terrain/image_map_shader.h"
#include "plugins/corenodes/terrain/mola_map_shader.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v2.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"
#include "plugins/corenodes/terrain/strata_and_outcrops_shader.h"

// Rows keep their numbers; a class joins at its own row once it is built, so rows are missing
// here but never reordered.
const CoreNodesClassRow kCoreNodesClasses[] = {
    {1, "shader/surface", "default_shader", DefaultShader_create, DefaultShader_destroy},
    {2, "shader/surface", "surface_layer", SurfaceLayer_create, SurfaceLayer_destroy},
    {3, "hidden", "alpine_fractal_shader", AlpineFractalShader_create, AlpineFractalShader_destroy},
    {4, "shader/displacement", "alpine_fractal_shader_v2", AlpineFractalShaderV2_create,
     AlpineFractalShaderV2_destroy},
    {5, "hidden", "distribution_shader_v2", DistributionShaderV2_create,
     DistributionShaderV2_destroy},
    {6, "hidden", "distribution_shader_v3", DistributionShaderV3_create,
     DistributionShaderV3_destroy},
    {7, "shader/colour", "distribution_shader_v4", DistributionShaderV4_create,
     DistributionShaderV4_destroy},
    {8, "shader/atmosphere", "cloud_layer_v2", CloudLayerV2_create, CloudLayerV2_destroy},
    {9, "shader/atmosphere", "cloud_layer_v3", CloudLayerV3_create, CloudLayerV3_destroy},
    {10, "shader/colour", "cloud_fractal_shader_v3", CloudFractalShaderV3_create,
     CloudFractalShaderV3_destroy},
    {11, "shader/displacement", "crater_shader", CraterShader_create, CraterShader_destroy},
    {12, "shader/colour", "colour_adjust_shader", ColourAdjustShader_create,
     ColourAdjustShader_destroy},
    {13, "shader/colour", "distance_shader", DistanceShader_create, DistanceShader_destroy},
    {14, "shader/atmosphere", "easy_cloud", EasyCloud::Create, EasyCloud::Destroy},
    {15, "shader/displacement", "fake_stones_shader", FakeStonesShader_create,
     FakeStonesShader_destroy},
    {16, "shader/surface", "glass_shader", GlassShader_create, GlassShader_destroy},
    {17, "hidden", "heightfield_displacement_shader", HeightfieldDisplacementShader_create,
     HeightfieldDisplacementShader_destroy},
    {18, "shader/displacement/heightfield", "heightfield_shader", HeightfieldShader_create,
     HeightfieldShader_destroy},
    {19, "shader/colour", "image_map_shader", ImageMapShader_create_colour, ImageMapShader_destroy},
    {20, "shader/displacement", "image_map_shader", ImageMapShader_create_displacement,
     ImageMapShader_destroy},
    {21, "shader/surface", "lambert_shader", LambertShader_create, LambertShader_destroy},
    {22, "hidden", "magnet_shader", MagnetShader_create, MagnetShader_destroy},
    {23, "shader/mix", "merge_shader", MergeShader_create, MergeShader_destroy},
    {24, "shader/displacement", "MOLA_map_shader", MOLAMapShader_create, MOLAMapShader_destroy},
    {25, "hidden", "multi_shader", MultiShader_create, MultiShader_destroy},
    {26, "shader/atmosphere", "planet_atmosphere", PlanetAtmosphere_create,
     PlanetAtmosphere_destroy},
    {27, "hidden", "planet_surface_shader", PlanetSurfaceShader_create,
     PlanetSurfaceShader_destroy},
    {28, "hidden", "power_fractal_shader_v2", PowerFractalShaderV2_create,
     PowerFractalShaderV2_destroy},
    {29, "shader/displacement", "power_fractal_shader_v3", PowerFractalShaderV3_create_displacement,
     PowerFractalShaderV3_destroy},
    {30, "shader/colour", "power_fractal_shader_v3", PowerFractalShaderV3_create_colour,
     PowerFractalShaderV3_destroy},
    {31, "shader/displacement", "redirect_shader", RedirectShader_create, RedirectShader_destroy},
    {32, "shader/surface", "reflective_shader", ReflectiveShader_create, ReflectiveShader_destroy},
    {33, "shader/displacement", "strata_and_outcrops_shader_v2", StrataAndOutcropsShaderV2_create,
     StrataAndOutcropsShaderV2_destroy},
    {34, "hidden/sky_paint", "sky_paint", SkyPaint_create, SkyPaint_destroy},
    {35, "sky_paint", "sky_paint_merge", SkyPaintMerge_create, SkyPaintMerge_destroy},
    {36, "hidden", "sky_paint_solve", SkyPaintSolve_create, SkyPaintSolve_destroy},
    {37, "shader/filter", "smoothing_filter_shader", SmoothingFilterShader_create,
     SmoothingFilterShader_destroy},
    {38, "shader/transform", "transform_input_shader", TransformInputShader_create,
     TransformInputShader_destroy},
    {39, "shader/transform", "transform_merge_shader", TransformShader_create,
     TransformShader_destroy},
    {40, "hidden", "transform_shader", TransformShader_create, TransformShader_destroy},
    {41, "shader/transform", "fractal_warp_shader", FractalWarpShader_create,
     FractalWarpShader_destroy},
    {42, "shader/displacement", "twist_and_shear_shader", TwistAndShearShader_create,
     TwistAndShearShader_destroy},
    {43, "shader/colour", "visualise_normal", VisualiseNormal_create, VisualiseNormal_destroy},
    {44, "shader/colour", "visualise_tex_coords", VisualiseTexCoords_create,
     VisualiseTexCoords_destroy},
    {45, "shader/transform", "vortex_warp_shader", VortexWarpShader_create,
     VortexWarpShader_destroy},
    {46, "shader/transform", "warp_input_shader", WarpInputShader_create, WarpInputShader_destroy},
    {47, "shader/transform", "warp_merge_shader", WarpShader_create, WarpShader_destroy},
    {48, "hidden", "warp_shader", WarpShader_create, WarpShader_destroy},
    {49, "shader/surface", "water_shader", WaterShader_create, WaterShader_destroy},
    {50, "shader/colour", "simple_shape_shader", ShapeShader_create, ShapeShader_destroy},
    {51, "shader/displacement", "simple_shape_shader", ShapeShader_create, ShapeShader_destroy},
    {52, "shader/colour", "shader_array", ShaderArray_create, ShaderArray_destroy},
    {53, "shader/displacement", "shader_array", ShaderArray_create, ShaderArray_destroy},
    {54, "shader/colour", "contour_shader", ContourShader_create, ContourShader_destroy},
    {55, "hidden", "cube_geometry_shader", CubeGeometryShader_create, CubeGeometryShader_destroy},
    {56, "hidden", "octahedron_geometry_shader", OctahedronGeometryShader_create,
     OctahedronGeometryShader_destroy},
    {57, "hidden", "sphere_geometry_shader", SphereGeometryShader_create,
     SphereGeometryShader_destroy},
    {58, "shader/utility", "tex_coords_from_XYZ", TexCoordsFromXYZ_create,
     TexCoordsFromXYZ_destroy},
    {59, "shader/utility", "compute_normal", ComputeNormal_create, ComputeNormal_destroy},
    {60, "shader/utility", "compute_terrain", ComputeTerrain_create, ComputeTerrain_destroy},
    {61, "hidden", "experiment_TEST", AlpineFractalShader_create, AlpineFractalShader_destroy},
    {62, "shader/colour", "geog_image_map_shader", GeogImageMapShader_create_colour,
     GeogImageMapShader_destroy},
    {63, "shader/displacement", "geog_image_map_shader", GeogImageMapShader_create_displacement,
     GeogImageMapShader_destroy},
    {64, "heightfield_operator", "heightfield_generate", HeightfieldGenerate_create,
     HeightfieldGenerate_destroy},
    {65, "heightfield_operator", "heightfield_adjust_vertical", HeightfieldAdjustVertical_create,
     HeightfieldAdjustVertical_destroy},
    {66, "heightfield_operator", "heightfield_clip_vertical", HeightfieldClipVertical_create,
     HeightfieldClipVertical_destroy},
    {67, "heightfield_operator", "heightfield_curve_vertical", HeightfieldCurveVertical_create,
     HeightfieldCurveVertical_destroy},
    {68, "heightfield_operator", "heightfield_crop", HeightfieldCrop_create,
     HeightfieldCrop_destroy},
    {69, "hidden", "heightfield_erode_v2", HeightfieldErodeV2_create, HeightfieldErodeV2_destroy},
    {70, "heightfield_operator", "heightfield_erode_v3", HeightfieldErodeV3_create,
     HeightfieldErodeV3_destroy},
    {71, "heightfield_operator", "heightfield_export_LWO", HeightfieldExportLWO_create,
     HeightfieldExportLWO_destroy},
    {72, "heightfield_operator", "heightfield_from_shader", HeightfieldFromShader_create,
     HeightfieldFromShader_destroy},
    {73, "hidden", "heightfield_make_river", HeightfieldMakeRiver_create,
     HeightfieldMakeRiver_destroy},
    {74, "heightfield_operator", "heightfield_merge", HeightfieldMerge_create,
     HeightfieldMerge_destroy},
    {75, "heightfield_operator", "heightfield_resize", HeightfieldResize_create,
     HeightfieldResize_destroy},
    {76, "heightfield_operator", "heightfield_smooth", HeightfieldSmooth_create,
     HeightfieldSmooth_destroy},
    {77, "heightfield_operator", "heightfield_smooth_erode", HeightfieldSmoothErode_create,
     HeightfieldSmoothErode_destroy},
    {78, "hidden", "heightfield_erode_experiment", HeightfieldErosionExperiment_create,
     HeightfieldErosionExperiment_destroy},
    {79, "micro_handler", "micro_exporter", MicroExporter_create, MicroExporter_destroy},
    {80, "micro_handler", "lwo_micro_exporter", LWOMicroExporter_create, LWOMicroExporter_destroy},
    {81, "object", "bounding_box", BoundingBox_create, BoundingBox_destroy},
    {82, "object", "landmark", Landmark_create, Landmark_destroy},
    {83, "object/displaceable", "cube", Cube_create, Cube_destroy},
    {84, "object/displaceable", "octahedron", Octahedron_create, Octahedron_destroy},
    {85, "object/displaceable", "planet", Planet_create, Planet_destroy},
    {86, "object/populatable", "grass_clump", GrassClump_create, GrassClump_destroy},
    {87, "hidden", "poly_cube", PolyCube_create, PolyCube_destroy},
    {88, "object/populatable", "poly_sphere", PolySphere_create, PolySphere_destroy},
    {89, "object/populatable", "rock", Rock_create, Rock_destroy},
    {90, "object/populatable", "lvo_reader", LVOReader_create, LVOReader_destroy},
    {91, "water", "lake", Lake_create, Lake_destroy},
    {92, "hidden", "populator_v3", Populator3_create, Populator3_destroy},
    {93, "hidden", "object_writer_err", ObjectWriterErr_create, ObjectWriterErr_destroy},
    {94, "hidden", "object_writer_lwo", ObjectWriterLWO_create, ObjectWriterLWO_destroy},
    {95, "hidden", "object_writer_obj", ObjectWriterOBJ_create, ObjectWriterOBJ_destroy},
    {96, "hidden", "object_writer_lvo", ObjectWriterLVO_create, ObjectWriterLVO_destroy},
    {97, "function/debug", "notifier", Notifier_Create, Notifier_Destroy},
    {98, "function/debug", "live_value_display", LiveValueDisplay_Create, LiveValueDisplay_Destroy},
    {99, "function/debug", "timed_trigger", TimedTrigger_Create, TimedTrigger_Destroy},
    {100, "function/rotate", "vortex_vector", VortexVector_create, VortexVector_destroy},
    {101, "hidden", "demo_controls", DemoControls_create, DemoControls_destroy},
    {102, "tools", "image_file_processor", ImageFileProcessor_create, ImageFileProcessor_destroy},
    {103, "", "note", Note_Create, Note_Destroy},
    {104, "hidden", "lvv_node_pack", LvvNodePackInLvd_create, LvvNodePackInLvd_destroy},
};

// Dividing the array's byte size by one row's size lets the compiler count the rows, so adding or
// removing a row needs no edit here. The division must stay below the initializer in this source
// file, because sizeof needs the array's full bounds, which the braces supply. The rows above run
// from 1 to 104, giving 104 with valid indices 0 to 103, so row 19 sits at index 18. The result
// counts rows, not distinct names: image_map_shader adds two, rows 19 and 20, which differ in
// category and create function but share one destroy function.
const size_t kNumCoreNodesClasses = sizeof(kCoreNodesClasses) / sizeof(kCoreNodesClasses[0]);
