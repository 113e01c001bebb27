// The extended application class. The program uses none of its extras, so it adds nothing.
#pragma once

#include "framework/CWinApp.h"

class CWinAppEx : public CWinApp {
  DECLARE_DYNAMIC(CWinAppEx)

 public:
  CWinAppEx() = default;
};
