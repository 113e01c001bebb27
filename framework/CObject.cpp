/*
 * Defines the root class record and the kind-of test over base records.
 */
#include "framework/CObject.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  // Starts at this class, so a class counts as derived from itself; CObject's null base ends the
  // walk.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == baseClass) return true;
  }
  return false;
}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
  return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
