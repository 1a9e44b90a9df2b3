// nxLight: the light record that light nodes fill and the lighting code reads.
#pragma once

// Scenes store copies and never read the fields; the lighting code owns the layout.
struct nxLight {};
