// Upgrading an old "populator_v3" node to a "populator_v4" node beside it: the new node takes
// the old one's parameters, links, network group and name; the old node stays, disabled.
#pragma once

class nxBase;
class nxString;

// True when a new node was made and wired. The context is passed on and never read.
bool apConvertPopulatorV3ToV4(const void* context, nxBase* node);
// Called around a conversion by the Objects pane; they do nothing.
void apPopulatorConversionPreHook(const void* context);
void apPopulatorConversionPostHook(const void* context);
// Moves the link parameter name from the old node to the new one: by name when the linked
// node sits beside the new node or below it, else by full path. Nothing when it links nothing.
void apCopyPopulatorLink(const void* context, nxBase* oldNode, nxBase* newNode,
                         const nxString& name);
