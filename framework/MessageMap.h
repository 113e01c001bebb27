// Message maps: static tables that bind messages to handlers, one table per class, each pointing
// at its base class's table. Dispatch walks the object's own table first, then its bases'.
#pragma once

#include <windows.h>

class CCmdTarget;

// One row: the message, and for WM_COMMAND the notification code and control id it comes from;
// the handler turns the row back into a call on the class that wrote the row.
struct MessageMapEntry {
  UINT message;
  UINT code;
  UINT id;
  LRESULT (*handler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
  const MessageMap* (*base)();     // the base class's table; null for the root
  const MessageMapEntry* entries;  // ends with a row whose handler is null
};

// The calls that rows make, one per handler signature. `Fn` is a pointer to a member of T or of
// one of its bases, named where the row is written: inside a member function of T, so that T's
// protected handlers may be named.
namespace message_map {

template <class T, auto Fn>  // void Fn()
LRESULT CallVoid(CCmdTarget* target, WPARAM, LPARAM) {
  (static_cast<T*>(target)->*Fn)();
  return 0;
}

template <class T, auto Fn>  // HANDLE Fn(): the handle is the message's result
LRESULT CallHandleResult(CCmdTarget* target, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*Fn)());
}

template <class T, auto Fn>  // void Fn(HDROP)
LRESULT CallDrop(CCmdTarget* target, WPARAM wParam, LPARAM) {
  (static_cast<T*>(target)->*Fn)(reinterpret_cast<HDROP>(wParam));
  return 0;
}

}  // namespace message_map

// In the class: declares the table and the override that returns it. Leaves access protected.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

// In the source: BEGIN_MESSAGE_MAP, the rows, END_MESSAGE_MAP.
// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                        \
      {0, 0, 0, nullptr}};                                                       \
    static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};  \
    return &map;                                                                 \
  }
// clang-format on

// void OnPaint()
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &message_map::CallVoid<ThisClass, &ThisClass::OnPaint>},

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON() \
  {WM_QUERYDRAGICON, 0, 0, &message_map::CallHandleResult<ThisClass, &ThisClass::OnQueryDragIcon>},

// void OnDropFiles(HDROP hDropInfo)
#define ON_WM_DROPFILES() \
  {WM_DROPFILES, 0, 0, &message_map::CallDrop<ThisClass, &ThisClass::OnDropFiles>},

// void memberFxn(): a command from a menu or the keyboard (notification code 0).
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, 0, static_cast<UINT>(id), &message_map::CallVoid<ThisClass, memberFxn>},

// void memberFxn(): a click on the push button or check box `id`.
#define ON_BN_CLICKED(id, memberFxn) \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), &message_map::CallVoid<ThisClass, memberFxn>},
