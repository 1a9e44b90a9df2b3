// Tests of file values and node links: content folders, resolution, kinds, chains, outputs,
// cycles, renames and late resolution.
#include "nxlib/nodes/file.h"

#include <gtest/gtest.h>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_test_util.h"

using nxtest::Capture;
using nxtest::Log;
using nxtest::RecNode;

namespace {

TEST(NodeFile, FilePathsAreStoredRelativeToTheContentFolder) {
  struct Case {
    const char* written;
    const char* stored;
    const char* full;
  };
  // The first row loses the folder when stored and gets it back in FullPath; the third is stored
  // as written and gains it only there. A leading slash or backslash, or a colon in second place,
  // keeps a text whole. "/DATA/proj/x.png" shows that the folder is matched by case, and the empty
  // text stays empty instead of becoming the folder.
  const Case kCases[] = {
      {"/data/proj/tex/rock.png", "tex/rock.png", "/data/proj/tex/rock.png"},
      {"/other/rock.png", "/other/rock.png", "/other/rock.png"},
      {"tex/rock.png", "tex/rock.png", "/data/proj/tex/rock.png"},
      {"C:/images/rock.png", "C:/images/rock.png", "C:/images/rock.png"},
      {"\\\\server\\rock.png", "\\\\server\\rock.png", "\\\\server\\rock.png"},
      {"../up.png", "../up.png", "/data/proj/../up.png"},
      {"/DATA/proj/x.png", "/DATA/proj/x.png", "/DATA/proj/x.png"},
      {"", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.written);
    // Root and node are made anew for each row, so no row starts from the text another one left.
    RecNode root(nullptr, "Root");
    Capture([&] { root.SetAbsoluteContentFilePathForChildren("/data/proj/"); });
    RecNode* node = RecNode::MakeChild(&root, "Node");
    EXPECT_TRUE(node->SetParam(RecNode::kFile, nxString(c.written), nxWhoUser));
    EXPECT_EQ(node->file.FileStringR(), c.stored);
    EXPECT_EQ(node->file.FullPath(), c.full);
    EXPECT_FALSE(node->file.IsNodeLink());
    EXPECT_EQ(node->file.OpenMode(), kNxFileRead);
  }
  // Without an owner the text is kept as written.
  nxFile loose(kNxFileRead);
  // With no owner there is no content folder, so the text is neither cut on storing nor joined on
  // reading.
  loose.SetFileString("rel/a.png");
  EXPECT_EQ(loose.FullPath(), "rel/a.png");
}

TEST(NodeFile, LinksResolveByPathAndListTheOwnerAsAnOutput) {
  RecNode root(nullptr, "Root");
  RecNode* target = RecNode::MakeChild(&root, "Target");
  RecNode* owner = RecNode::MakeChild(&root, "Owner");
  RecNode* inner = RecNode::MakeChild(owner, "Inner");
  EXPECT_TRUE(owner->SetParam("input", "Target", nxWhoUser));
  EXPECT_EQ(owner->LinkedNode("input"), target);
  // Target's parent is Root, not Owner, which makes the link an external one.
  EXPECT_TRUE(owner->input.IsExternal());
  EXPECT_TRUE(owner->IsParamExternalLink(RecNode::kInput));
  ASSERT_EQ(target->NumOutputs(), 1);
  EXPECT_EQ(target->OutputNode(0), owner);
  // Target has one output, so index 1 is just past the end: a node asked for out of range is null,
  // a parameter index is -1.
  EXPECT_EQ(target->OutputNode(1), nullptr);
  EXPECT_EQ(target->OutputParamIndex(5), -1);
  // A child of the owner is an internal input.
  EXPECT_TRUE(owner->SetParam("input", "Inner", nxWhoUser));
  EXPECT_TRUE(owner->input.IsInternal());
  int index = -1;
  EXPECT_TRUE(owner->FindParamByInternalInputIndex(index, 0));
  EXPECT_EQ(index, RecNode::kInput);
  // Linking to Inner first took Owner off Target's outputs, then added it to Inner's.
  EXPECT_EQ(target->NumOutputs(), 0);
  EXPECT_EQ(inner->NumOutputs(), 1);
  // The n-th input of any kind counts every file or link parameter in order.
  EXPECT_TRUE(owner->FindParamByAnyInputIndex(index, 0));
  EXPECT_EQ(index, 6);  // gui_group
  EXPECT_TRUE(owner->FindParamByAnyInputIndex(index, 1));
  EXPECT_EQ(index, RecNode::kInput);
  // The odd start value shows that a failed search leaves the caller's index as it was.
  index = -5;
  EXPECT_FALSE(owner->FindParamByAnyInputIndex(index, 99));
  EXPECT_EQ(index, -5);
  // A path that finds nothing resolves to nothing, silently.
  nxtest::Output o = Capture([&] { owner->SetParam("input", "Nowhere", nxWhoUser); });
  // A path without a node returns before the kind is checked, so there is no warning. The old link
  // was dropped before the search, which is why Inner has no outputs below.
  EXPECT_EQ(o.out + o.err, "");
  EXPECT_EQ(owner->LinkedNode("input"), nullptr);
  EXPECT_EQ(inner->NumOutputs(), 0);
  EXPECT_EQ(owner->LinkedNode("no_such"), nullptr);
}

TEST(NodeFile, TypedLinksRefuseNodesOfTheWrongKind) {
  RecNode root(nullptr, "Root");
  RecNode* camera = RecNode::MakeChild(&root, "Camera");
  camera->DeclareTrue("is_camera");
  RecNode* owner = RecNode::MakeChild(&root, "Owner");
  // SetParam succeeds although the link is refused: the text was stored, and only the resolution
  // came to nothing, with a warning.
  nxtest::Output o = Capture([&] { EXPECT_TRUE(owner->SetParam("shader", "Camera", nxWhoUser)); });
  EXPECT_EQ(o.out, "Warning: Wrong type of node in Owner link to Camera\n");
  EXPECT_EQ(owner->LinkedNode("shader"), nullptr);
  EXPECT_EQ(owner->shader.LinkString(), "Camera");
  // The refusal comes before AttachOutput, so the camera never lists Owner.
  EXPECT_EQ(camera->NumOutputs(), 0);
  // The text stays: once a shader takes that path, a later resolution finds it.
  camera->SetName("Cam");
  RecNode* shader = RecNode::MakeChild(&root, "Camera");
  shader->DeclareTrue("is_shader");
  owner->TriggerAllNodeLinks();
  EXPECT_EQ(owner->LinkedNode("shader"), shader);
  EXPECT_EQ(shader->NumOutputs(), 1);
}

TEST(NodeFile, InputNodeTextsForwardToAnotherLink) {
  RecNode root(nullptr, "Root");
  RecNode* source = RecNode::MakeChild(&root, "Source");
  RecNode* owner = RecNode::MakeChild(&root, "Owner");
  RecNode* child = RecNode::MakeChild(owner, "Child");
  EXPECT_TRUE(owner->SetParam("input_node", "Source", nxWhoUser));
  EXPECT_TRUE(owner->SetParam("chained", "{input_node}", nxWhoUser));
  EXPECT_EQ(owner->chained.LinkedNode(true), source);
  // Without following, only the link's own node is asked for, and a chain never sets one.
  EXPECT_EQ(owner->chained.LinkedNode(false), nullptr);
  EXPECT_TRUE(owner->chained.IsInternal());
  EXPECT_EQ(owner->chained.ChainedLink(), &owner->inputNode);
  EXPECT_TRUE(child->SetParam("chained", "{parent.input_node}", nxWhoUser));
  EXPECT_EQ(child->chained.LinkedNode(true), source);
  // Chained targets are not outputs of anything.
  EXPECT_EQ(source->NumOutputs(), 1);
  // A parent without an "input_node" parameter gives nothing.
  nxBase bare;
  bare.SetName("Bare");
  // Declared after bare, so it is destroyed first and its parent outlives it.
  RecNode orphan;
  orphan.Init(&bare, 0);
  EXPECT_EQ(orphan.chained.SetLinkString("{parent.input_node}"), nullptr);
  // A typed link refuses a chain of another kind.
  nxShaderLink typed;
  // The index -1 lends typed an owner to resolve through without making it a parameter of that
  // node. Owner's "input_node" is not declared as a shader link, so the kinds differ and the chain
  // is dropped.
  typed.SetOwner(owner, -1);
  nxtest::Output o = Capture([&] { EXPECT_EQ(typed.SetLinkString("{input_node}"), nullptr); });
  EXPECT_EQ(o.out, "Warning: Wrong type of node in Owner link to {input_node}\n");
  EXPECT_EQ(typed.ChainedLink(), nullptr);
  // Destroying Owner destroys Child after Owner's own members are gone: Child's chain must not
  // follow them (the sanitiser build caught this).
  EXPECT_TRUE(root.DestroyChild("Owner", true));
  EXPECT_EQ(source->NumOutputs(), 0);
}

TEST(NodeFile, RelinkingMovesTheOutputEntry) {
  RecNode root(nullptr, "Root");
  RecNode* first = RecNode::MakeChild(&root, "First");
  RecNode* second = RecNode::MakeChild(&root, "Second");
  RecNode* owner = RecNode::MakeChild(&root, "Owner");
  EXPECT_TRUE(owner->SetParam("input", "First", nxWhoUser));
  EXPECT_TRUE(owner->SetParam("input", "Second", nxWhoUser));
  EXPECT_EQ(first->NumOutputs(), 0);
  EXPECT_EQ(second->NumOutputs(), 1);
  // The whole-value write detaches the old target as well.
  nxNodeLink value;
  // value has no owner, so this only stores the text; the node is found once SetParam has put the
  // value into Owner.
  value.SetLinkString("First");
  EXPECT_TRUE(owner->SetParam(RecNode::kInput, value, nxWhoUser));
  EXPECT_EQ(owner->LinkedNode("input"), first);
  EXPECT_EQ(first->NumOutputs(), 1);
  EXPECT_EQ(second->NumOutputs(), 0);
  // A value read out of a node moves no outputs, whatever is done with it.
  nxFile copy;
  EXPECT_TRUE(owner->GetParam(RecNode::kInput, copy, nxWhoUser));
  EXPECT_EQ(copy.LinkString(), "First");
  // copy does not lie at the address of Owner's parameter, so IsStoredValue is false, and neither
  // resolving nor resetting it changes the outputs of First or Second.
  copy.SetLinkString("Second");
  copy.Reset();
  EXPECT_EQ(first->NumOutputs(), 1);
  EXPECT_EQ(second->NumOutputs(), 0);
}

TEST(NodeFile, LinksThatWouldCloseACycleAreRefused) {
  Log log;
  RecNode root(&log, "Root");
  RecNode* first = RecNode::MakeChild(&root, "first", &log);
  RecNode* second = RecNode::MakeChild(&root, "second", &log);
  RecNode* third = RecNode::MakeChild(&root, "third", &log);
  EXPECT_TRUE(second->SetParam("input", "first", nxWhoUser));
  EXPECT_TRUE(third->SetParam("input", "second", nxWhoUser));
  // The question runs from a node to those it feeds: third reads second, which reads first, so
  // first reaches third in two steps but not the other way round. Given a parameter name, the
  // answer holds for links through that input only.
  EXPECT_TRUE(first->IsLinkedTo(third));
  EXPECT_TRUE(first->IsLinkedTo(third, "input"));
  EXPECT_FALSE(first->IsLinkedTo(third, "shader"));
  EXPECT_FALSE(third->IsLinkedTo(first));
  EXPECT_FALSE(first->IsLinkedTo(nullptr));
  log.clear();
  // This would close first, second, third and back to first. The refusal comes before any change
  // is announced, hence the empty log, and the outputs of the two existing links stay as they
  // were.
  nxtest::Output o = Capture([&] { EXPECT_FALSE(first->SetParam("input", "third", nxWhoUser)); });
  EXPECT_EQ(o.out,
            "Node cycles!\nthird couldn't be connected to the Input input of first because this "
            "would cause a circular path in the node network.\n");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(first->LinkedNode("input"), nullptr);
  EXPECT_EQ(third->NumOutputs(), 0);
  EXPECT_EQ(first->NumOutputs(), 1);
  EXPECT_EQ(second->NumOutputs(), 1);
  // A null node closes no loop and prints nothing: the size of the output, 0, reads as false.
  EXPECT_FALSE(Capture([&] { EXPECT_FALSE(first->IsCircularLink(nullptr)); }).out.size());
}

TEST(NodeFile, ResetKeepsTheTextAndForgetsTheRest) {
  RecNode root(nullptr, "Root");
  RecNode* shader = RecNode::MakeChild(&root, "Shader");
  shader->DeclareTrue("is_shader");
  nxShaderLink link;
  // The root serves only to find "Shader" by path; with index -1 the link is no parameter of it.
  link.SetOwner(&root, -1);
  EXPECT_EQ(link.SetLinkString("Shader"), shader);
  link.Reset();
  EXPECT_EQ(link.LinkString(), "Shader");
  EXPECT_EQ(link.Owner(), nullptr);
  EXPECT_EQ(link.OwnerIndex(), -1);
  EXPECT_EQ(link.NodeType(), kNxNodeTypeAny);
  EXPECT_EQ(link.LinkedNode(true), nullptr);
  // The link type keeps its mode through Reset, whereas the plain file below falls from
  // kNxFileWrite to kNxFileUnset.
  EXPECT_TRUE(link.IsNodeLink());
  link.Reset(nxString("Other"));
  EXPECT_EQ(link.LinkString(), "Other");
  nxFile file(nxString("a.png"), kNxFileWrite);
  file.Reset();
  EXPECT_EQ(file.OpenMode(), kNxFileUnset);
  EXPECT_EQ(file.FileStringR(), "a.png");
  // A fresh state is external and changed, so a reset value reads as changed until it is accepted.
  EXPECT_TRUE(file.IsExternal());
  EXPECT_TRUE(file.HasChanged());
}

TEST(NodeFile, AcceptChangeRemembersTheLinkedNode) {
  RecNode root(nullptr, "Root");
  RecNode* a = RecNode::MakeChild(&root, "A");
  RecNode* b = RecNode::MakeChild(&root, "B");
  RecNode* owner = RecNode::MakeChild(&root, "Owner");
  owner->SetParam("input", "A", nxWhoUser);
  // Resolving the link does not clear the flag; only AcceptChange or SetHasChanged(false) does.
  EXPECT_TRUE(owner->input.HasChanged());
  owner->input.AcceptChange();
  EXPECT_FALSE(owner->input.HasChanged());
  EXPECT_TRUE(owner->input.IsLinkedNodeEqualToAccepted());
  owner->SetParam("input", "B", nxWhoUser);
  // The accepted node is still A while the link now leads to B; setting a parameter does not
  // accept it.
  EXPECT_FALSE(owner->input.IsLinkedNodeEqualToAccepted());
  EXPECT_EQ(owner->LinkedNode("input"), b);
  (void)a;
}

TEST(NodeFile, CopiesBetweenOwnersAreReportedAndMadeAnyway) {
  RecNode a, b;
  // Declared after the nodes, so both links are destroyed before their owners.
  nxNodeLink x, y;
  x.SetOwner(&a, 3);
  y.SetOwner(&b, 4);
  y.SetLinkString("text");
  // x already belongs to a, and y to b, which is what gets reported. The whole state is copied all
  // the same, so x ends up with b as its owner.
  nxtest::Output o = Capture([&] { x = y; });
  EXPECT_EQ(o.err, "ERROR: Link copy error. Please report this to Brightfold Software\n");
  EXPECT_EQ(x.Owner(), &b);
  EXPECT_EQ(x.LinkString(), "text");
}

TEST(NodeFile, TriggerAllNodeLinksResolvesLinksReadBeforeTheirTarget) {
  Log log;
  RecNode root(&log, "Root");
  RecNode* group = RecNode::MakeChild(&root, "Group", &log);
  RecNode* reader = RecNode::MakeChild(group, "Reader", &log);
  // Reader sits inside Group and Later will sit under Root, so the path starts with a slash.
  // Setting it succeeds although no such node exists yet.
  EXPECT_TRUE(reader->SetParamFromString("input", "/Later", nxWhoSystem));
  EXPECT_EQ(reader->LinkedNode("input"), nullptr);
  RecNode* later = RecNode::MakeChild(&root, "Later", &log);
  // Drops what building the network logged, so that the comparison below sees the notices of
  // TriggerAllNodeLinks alone.
  log.clear();
  root.TriggerAllNodeLinks();
  EXPECT_EQ(reader->LinkedNode("input"), later);
  ASSERT_EQ(later->NumOutputs(), 1);
  EXPECT_EQ(later->OutputNode(0), reader);
  // Only the link that found a new node ran a full change.
  EXPECT_EQ(log, Log({"Pre Reader.input by Reader", "Changed Reader.input by Reader",
                      "ChildChanged Reader.input"}));
  log.clear();
  // The second pass finds the same node for each link, so no change is announced.
  root.TriggerAllNodeLinks();
  EXPECT_TRUE(log.empty());
}

// Read in this order, first's link to third is text until third exists, and then closes a loop:
// it is refused and its text goes, so nothing can look the refused node up by it or save it.
TEST(NodeFile, ALinkReadBeforeItsTargetAndRefusedAsALoopKeepsNoText) {
  Log log;
  RecNode root(&log, "Root");
  RecNode* first = RecNode::MakeChild(&root, "first", &log);
  // No node is called third yet, so there is no loop to detect and the text is accepted.
  EXPECT_TRUE(first->SetParamFromString("input", "third", nxWhoSystem));
  RecNode* second = RecNode::MakeChild(&root, "second", &log);
  EXPECT_TRUE(second->SetParamFromString("input", "first", nxWhoSystem));
  RecNode* third = RecNode::MakeChild(&root, "third", &log);
  EXPECT_TRUE(third->SetParamFromString("input", "second", nxWhoSystem));
  // By now third reads second and second reads first, so resolving first's link to third would
  // close the loop.
  const nxtest::Output o = Capture([&] { root.TriggerAllNodeLinks(); });
  EXPECT_NE(o.out.find("third couldn't be connected to the Input input of first because this "
                       "would cause a circular path in the node network.\n"),
            std::string::npos)
      << o.out;
  nxFile value;
  ASSERT_TRUE(first->GetParam(RecNode::kInput, value, nxWhoUser));
  EXPECT_EQ(value.LinkString(), "");
  EXPECT_EQ(first->LinkedNode("input"), nullptr);
  EXPECT_EQ(third->NumOutputs(), 0);
  // Only the link that would close the loop is lost; the two others still resolve.
  EXPECT_EQ(second->LinkedNode("input"), first);
  EXPECT_EQ(third->LinkedNode("input"), second);
}

TEST(NodeFile, DestroyingANodeEmptiesTheLinksToItAndFromIt) {
  RecNode root(nullptr, "Root");
  RecNode* source = RecNode::MakeChild(&root, "Source");
  RecNode* doomed = RecNode::MakeChild(&root, "Doomed");
  RecNode* user1 = RecNode::MakeChild(&root, "User1");
  RecNode* user2 = RecNode::MakeChild(&root, "User2");
  EXPECT_TRUE(doomed->SetParam("input", "Source", nxWhoUser));
  EXPECT_TRUE(user1->SetParam("input", "Doomed", nxWhoUser));
  // A second user, linked through "input_node", shows that the clearing is not tied to one
  // parameter.
  EXPECT_TRUE(user2->SetParam("input_node", "Doomed", nxWhoUser));
  EXPECT_TRUE(root.DestroyChild("Doomed", true));
  // The text goes as well as the pointer, so a later node named Doomed would not be picked up by
  // these links.
  EXPECT_EQ(user1->input.LinkString(), "");
  EXPECT_EQ(user2->inputNode.LinkString(), "");
  EXPECT_EQ(user1->LinkedNode("input"), nullptr);
  // Doomed's own link is undone too: Source no longer lists it as an output.
  EXPECT_EQ(source->NumOutputs(), 0);
}

TEST(NodeType, NamesAndTags) {
  struct Case {
    nxNodeType type;
    const char* name;
    const char* tag;
  };
  // The tag cannot be built from the name: "object" goes with "is_scene_maker". The value 77
  // stands for one outside the listed kinds and gives empty texts, like kNxNodeTypeAny.
  const Case kCases[] = {
      {kNxNodeTypeAny, "", ""},
      {kNxNodeTypeShader, "shader", "is_shader"},
      {kNxNodeTypeCamera, "camera", "is_camera"},
      {kNxNodeTypeHeightfield, "heightfield", "is_heightfield"},
      {kNxNodeTypeMicroHandler, "micro_handler", "is_micro_handler"},
      {kNxNodeTypeObject, "object", "is_scene_maker"},
      {kNxNodeTypePlanet, "planet", "is_planet"},
      {kNxNodeTypeRenderLayer, "render_layer", "is_render_layer"},
      {kNxNodeTypeGroup, "group", "is_group"},
      {kNxNodeTypeSkyPaint, "sky_paint", "is_sky_paint"},
      {static_cast<nxNodeType>(77), "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nxStringFromNodeType(c.type), c.name);
    EXPECT_EQ(nxAssertStringFromNodeType(c.type), c.tag);
  }
  // Each typed link has its kind from construction, before it has an owner or a text, so its first
  // resolution is already checked.
  EXPECT_EQ(nxShaderLink().NodeType(), kNxNodeTypeShader);
  EXPECT_EQ(nxCameraLink().NodeType(), kNxNodeTypeCamera);
  EXPECT_EQ(nxHeightfieldLink().NodeType(), kNxNodeTypeHeightfield);
  EXPECT_EQ(nxMicroHandlerLink().NodeType(), kNxNodeTypeMicroHandler);
  EXPECT_EQ(nxObjectLink().NodeType(), kNxNodeTypeObject);
  EXPECT_EQ(nxPlanetLink().NodeType(), kNxNodeTypePlanet);
  EXPECT_EQ(nxRenderLayerLink().NodeType(), kNxNodeTypeRenderLayer);
  EXPECT_EQ(nxGroupLink().NodeType(), kNxNodeTypeGroup);
  EXPECT_TRUE(nxGroupLinkHidden().IsHidden());
  EXPECT_EQ(nxSkyPaintLink().NodeType(), kNxNodeTypeSkyPaint);
  EXPECT_EQ(nxFileForWrite().OpenMode(), kNxFileWrite);
}

}  // namespace
