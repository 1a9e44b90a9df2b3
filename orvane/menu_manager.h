// The menu manager singleton, as far as the application's menu enabling uses it.
#pragma once

#include <memory>

#include "orvane/commander.h"
#include "orvane/menu_imp.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVMenuManager : public OVMessenger, public OVSingleton<OVMenuManager> {
 public:
  OVMenuManager();
  ~OVMenuManager() override;

  // Enables the items that fire this command. On Linux no menu ever holds an item (the
  // platform menu refuses them), so there is nothing to enable.
  virtual void EnableMenuItemsForCommand(const OVCommand& command);

  details::OVMenuManagerImp* GetImplementation() const { return imp_.get(); }

 private:
  std::unique_ptr<details::OVMenuManagerImp> imp_;
};

}  // namespace Orvane
