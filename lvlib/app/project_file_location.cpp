// The project follows its file when the file is moved outside the program.
#include <string>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "orvane/files/file.h"
#include "orvane/files/file_imp.h"
#include "orvane/files/file_manager.h"
#include "orvane/windows/message_box.h"

// Keeps the project's filename and its project content path in step with a project file that was
// moved outside the program. The given file counts as moved unless the stored filename is
// non-empty, opens as a file and matches it. On a move, the parent folder and both paths are
// resolved before anything is changed, so a failure leaves the filename and content paths as they
// were and shows a message. The window, if there is one, refreshes its title in either case.
void apProject::ProjectFileChangedLocationExternally(Orvane::OVFile& file) {
  Orvane::OVFile current;
  const bool sameFile = filename.Length() > 0 &&
                        Orvane::OVFileManager::Instance()->CreateFileFromPath(
                            filename.Str(), current, false) == Orvane::kOVFileErrNone &&
                        file.DoYouMatch(current);
  if (!sameFile) {
    Orvane::OVFile folder;
    std::string folderPath, fullPath;
    if (file.GetParentFolder(folder) == Orvane::kOVFileErrNone && folder.GetFullPath(folderPath) &&
        file.GetFullPath(fullPath)) {
      LV2ContentPathManager* contentPaths = LV2ContentPathManager::Instance();
      // The content path of the previous folder goes first, because adding the new folder is a
      // separate step that follows the removal.
      contentPaths->RemoveContentPaths(kContentPathSourceProject);
      contentPaths->AddContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                             folderPath, false);
      SetFilename(nxString(fullPath.c_str()));
    } else {
      Orvane::OVMessageBox box(1, "Error Changing Project File Location",
                               std::string("An error occurred while attempting to change the "
                                           "project file location.") +
                                   " The project file will still be saved at its previous "
                                   "location: \n" +
                                   filename.Str(),
                               Orvane::OVMessageBox::kDefaultTextForButton, "", "", 1, 0);
      box.Show();
    }
  }
  if (window_) window_->UpdateTitleAndModifiedState();
}
