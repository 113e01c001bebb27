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

// In the class: declares the table and the override that returns it. Leaves access protected.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

// In the source: the rows between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP. The rows' handlers are
// written inside a member function of the class, so they may call its protected handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                     \
  {0, 0, 0, nullptr}};                                                        \
  static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                \
  }

#define QV_TARGET(t) static_cast<ThisClass*>(t)

// void OnPaint()
#define ON_WM_PAINT()                                                 \
  {WM_PAINT, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {     \
     QV_TARGET(t)->OnPaint();                                         \
     return 0;                                                        \
   }},

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                                    \
  {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {        \
     return reinterpret_cast<LRESULT>(QV_TARGET(t)->OnQueryDragIcon());         \
   }},

// void OnDropFiles(HDROP hDropInfo)
#define ON_WM_DROPFILES()                                                  \
  {WM_DROPFILES, 0, 0, [](CCmdTarget* t, WPARAM wParam, LPARAM) -> LRESULT { \
     QV_TARGET(t)->OnDropFiles(reinterpret_cast<HDROP>(wParam));           \
     return 0;                                                             \
   }},

// void memberFxn(): a command (menu item, accelerator, or a button's BN_CLICKED, also code 0).
#define ON_COMMAND(id, memberFxn)                                        \
  {WM_COMMAND, 0, static_cast<UINT>(id),                                 \
   [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                        \
     (QV_TARGET(t)->*(memberFxn))();                                     \
     return 0;                                                           \
   }},

// void memberFxn(): a click on the push button or check box with control id `id`.
#define ON_BN_CLICKED(id, memberFxn)                                     \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id),                        \
   [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                        \
     (QV_TARGET(t)->*(memberFxn))();                                     \
     return 0;                                                           \
   }},
