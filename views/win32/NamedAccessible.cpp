/*
 * Wraps a control's standard accessible object so that a screen reader gets a chosen name and
 * description for the control itself. All other questions, and the name and description of its
 * children, go straight to the standard object. NamedAccessibleObject builds the standard object,
 * wraps it, and hands the wrapper to the system as the answer to WM_GETOBJECT. It then drops its
 * own reference, so the system's references alone keep the wrapper alive. The wrapper holds the
 * standard object's reference until its count reaches zero.
 */
#include "views/win32/NamedAccessible.h"

#include <oleacc.h>

#include <utility>

namespace valtura {

namespace {

// The interface's id from its declaration: the symbol IID_IAccessible of MinGW's import library
// names the DLL's import thunk, not the id.
const IID AccessibleId = __uuidof(IAccessible);

// The standard accessible object of a control with the name and description put in place of its
// own: a combo box would otherwise be named by its current entry, an edit by nothing.
class TNamedAccessible final : public IAccessible {
public:
  TNamedAccessible(IAccessible* inner, std::wstring name, std::wstring description)
      : Inner(inner), Name(std::move(name)), Description(std::move(description)) {}
  // The wrapper owns the one reference that CreateStdAccessibleObject gave. Copies are deleted
  // because each copy would release that reference again.
  ~TNamedAccessible() { Inner->Release(); }
  TNamedAccessible(const TNamedAccessible&) = delete;
  TNamedAccessible& operator=(const TNamedAccessible&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object)
      return E_POINTER;
    // Only these three interfaces return the wrapper, so only they answer with the replaced name.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == AccessibleId) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // Window handle and child enumeration come from the standard object.
    return Inner->QueryInterface(iid, object);
  }
  // Interlocked, so the count holds when references are taken and dropped on different threads.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&References)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&References);
    // The count starts at 1 for the creator, and the object deletes itself on the last Release.
    if (left == 0)
      delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return Inner->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return Inner->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return Inner->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument) override {
    return Inner->Invoke(id, iid, locale, flags, params, result, exception, argument);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Only the control itself, and only when a name was given, gets the replacement; an empty name
    // keeps the standard answer.
    if (IsSelf(child) && !Name.empty())
      return Text(Name, name);
    return Inner->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (IsSelf(child) && !Description.empty())
      return Text(Description, description);
    return Inner->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return Inner->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return Inner->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return Inner->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return Inner->get_accValue(child, value); }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return Inner->get_accRole(child, role); }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return Inner->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return Inner->get_accHelp(child, help); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return Inner->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Inner->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return Inner->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return Inner->get_accSelection(children); }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Inner->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return Inner->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
    return Inner->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return Inner->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
    return Inner->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return Inner->accDoDefaultAction(child); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return Inner->put_accName(child, name); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return Inner->put_accValue(child, value);
  }

private:
  // A child id of any other VARIANT type, or any other number, means a child element.
  static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
  static HRESULT Text(const std::wstring& text, BSTR* out) {
    if (!out)
      return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // SysAllocStringLen copies the exact length, so embedded nulls survive. A failed allocation is
    // reported, not returned as an empty name.
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  IAccessible* Inner;
  std::wstring Name;
  std::wstring Description;
  LONG References = 1;
};

} // namespace

LRESULT NamedAccessibleObject(HWND control, WPARAM wParam, std::wstring name, std::wstring description) {
  IAccessible* standard = nullptr;
  // On failure 0 tells the caller to fall back to the control's default handling.
  if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, AccessibleId, reinterpret_cast<void**>(&standard))))
    return 0;
  auto* named = new TNamedAccessible(standard, std::move(name), std::move(description));
  // LresultFromObject takes its own reference, so the Release below leaves the wrapper alive for
  // the caller.
  const LRESULT result = LresultFromObject(AccessibleId, wParam, named);
  named->Release();
  return result;
}

} // namespace valtura
