// apWriteLayeredExr: a render's main image and its render elements in one EXR file.
#pragma once

class nxFImageList;
class nxImageWriterFormatInfo;

// Layers: the list's lvRgb image unnamed, then every image to be output as an extra element
// under its element name. Written through the class "layered_image_writer_exr"; false when that
// class is missing or is not a layered writer, or the write failed. The name is used as given.
bool apWriteLayeredExr(const char* filename, const nxFImageList& images,
                       const nxImageWriterFormatInfo* info);
