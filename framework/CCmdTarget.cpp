/*
 * Gives the root command target an empty message map and finds handlers by walking from the
 * object's own table through its bases' tables, so a derived class's row shadows a base's row for
 * the same key.
 */
#include "framework/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // Only the terminating row, so scans of this root table stop at once.
  static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const MessageMap* map = GetMessageMap(); map != nullptr;
       map = map->base != nullptr ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->handler != nullptr; ++e) {
      if (e->message == message && e->code == code && e->id == id) return e;
    }
  }
  return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  const MessageMapEntry* entry = FindMessageEntry(WM_COMMAND, code, id);
  if (entry == nullptr) return false;
  entry->handler(this, wParam, lParam);
  return true;
}
