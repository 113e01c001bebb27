// An object that receives messages through its class's message map.
#pragma once

#include <windows.h>

#include "framework/CObject.h"
#include "framework/MessageMap.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;

  // Runs the WM_COMMAND handler that the map binds to (id, code); false when there is none.
  bool OnCmdMsg(UINT id, UINT code, WPARAM wParam, LPARAM lParam);

 protected:
  // The first row, in this class's table or a base's, for the message; null when none.
  const MessageMapEntry* FindMessageEntry(UINT message, UINT code, UINT id) const;

  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;
};
