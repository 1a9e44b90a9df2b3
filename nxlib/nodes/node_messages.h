// Message ids that nodes and their neighbours send through a node's messenger (25001 to 25016).
#pragma once

#include <cstdint>

// Data: the node.
constexpr uint32_t kNxNodeAboutToBeDestroyedMessage = 25001;
constexpr uint32_t kNxNodeDestroyedMessage = 25002;
constexpr uint32_t kNxNodeRenamedMessage = 25003;
// Sent by the application layer.
constexpr uint32_t kNxChildChangedMessage = 25004;
// Data: pointer to the parameter index (32-bit).
constexpr uint32_t kNxParamGuiEnabledMessage = 25005;
constexpr uint32_t kNxParamGuiDisabledMessage = 25006;
constexpr uint32_t kNxParamGuiActivatedMessage = 25007;
// Sent by the render node with a pointer to a flag.
constexpr uint32_t kNxRenderFinishedMessage = 25009;
// 25010 to 25015 belong to the animation manager.
// Sent by the cloud layer without data.
constexpr uint32_t kNxCloudLayerChangedMessage = 25016;
