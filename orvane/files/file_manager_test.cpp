// Tests of the file manager's save and review questions and the answers they give.
#include "orvane/files/file_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/testing/recording_platform.h"

namespace Orvane {
namespace {

using recording::RecordingPlatform;

constexpr const char* kReviewBox =
    "MessageBox 0|Review Unsaved Changes|You have several documents with unsaved changes. Would "
    "you like to review these changes before quitting?|Review Changes...|OVDEFAULTTEXT|Discard "
    "Changes|1|2";

TEST(OVFileManagerQuestions, SaveChangesAsksInABoxAndMapsItsAnswer) {
  struct Case {
    int32_t button, save, review;
  };
  // The platform's own middle button (Cancel) and anything unexpected answer 3.
  const Case kCases[] = {{0, 0, 1}, {1, 3, 3}, {2, 2, 2}, {3, 3, 3}, {-1, 3, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.button);
    RecordingPlatform platform;
    platform.messageBoxAnswer = c.button;
    EXPECT_EQ(OVFileManager::Instance()->AskSaveChanges("project", "a"), c.save);
    EXPECT_EQ(OVFileManager::Instance()->AskReviewChanges(), c.review);
    EXPECT_EQ(platform.log, (std::vector<std::string>{
                                "MessageBox 1|Save Changes|Do you want to save changes you made "
                                "to the project \"a\"?|Save|OVDEFAULTTEXT|Don't Save|1|2",
                                kReviewBox}));
  }
}

TEST(OVFileManagerQuestions, TheSaveBoxAsksTheQuestionForWhatIsNamed) {
  RecordingPlatform platform;
  OVFileManager::Instance()->AskSaveChanges("", "b.lvp");
  OVFileManager::Instance()->AskSaveChanges("", "");
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{
                "MessageBox 1|Save Changes|Do you want to save changes you made to the document "
                "\"b.lvp\"?|Save|OVDEFAULTTEXT|Don't Save|1|2",
                "MessageBox 1|Save Changes|Do you want to save the changes you've made to this "
                "document?|Save|OVDEFAULTTEXT|Don't Save|1|2"}));
}

// A platform that cannot make a message box.
class NoBoxPlatform : public RecordingPlatform {
 public:
  details::OVMessageBoxImp* CreateMessageBoxImp(OVMessageBox*) override { return nullptr; }
};

TEST(OVFileManagerQuestions, WithoutABoxBothQuestionsAnswerCancel) {
  NoBoxPlatform platform;
  EXPECT_EQ(OVFileManager::Instance()->AskSaveChanges("project", "a"), 3);
  EXPECT_EQ(OVFileManager::Instance()->AskReviewChanges(), 3);
  EXPECT_TRUE(platform.log.empty());
}

// Linux shows nothing: no question may answer "don't save" or "discard" for the user.
TEST(OVFileManagerQuestions, OnLinuxBothQuestionsAnswerCancel) {
  EXPECT_EQ(OVFileManager::Instance()->AskSaveChanges("project", "a"), 3);
  EXPECT_EQ(OVFileManager::Instance()->AskReviewChanges(), 3);
}

}  // namespace
}  // namespace Orvane
