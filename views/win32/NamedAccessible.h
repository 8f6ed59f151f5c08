#pragma once
// A control's standard accessible object with the name and description a screen reader reads put
// in place of the control's own, for controls whose text or label does not say what they are.

#include <windows.h>

#include <string>

namespace valtura {

// The answer to a control's WM_GETOBJECT for its client area: its standard object with `name` and
// `description` (each where not empty); 0, for the default answer, where that object cannot be made.
LRESULT NamedAccessibleObject(HWND control, WPARAM wParam, std::wstring name, std::wstring description);

} // namespace valtura
