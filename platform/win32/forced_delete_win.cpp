#include "platform/internal/forced_delete.h"
#include "platform/win32/windows_api.h"

namespace platform::internal {
namespace {

std::wstring Wide(const std::string& ansi) {
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring wide(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), size);
  return wide;
}

}  // namespace

// The file-system component's DeleteFile(file_pattern, force = true),
// late-bound through IDispatch. False when the component cannot be had (no
// component system on this thread, or no component registered).
bool DeleteFilesThroughSystem(const std::string& file_pattern) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Scripting.FileSystemObject", &clsid))) return false;
  IDispatch* component = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, reinterpret_cast<void**>(&component))))
    return false;
  OleRun(component);
  wchar_t method[] = L"DeleteFile";
  LPOLESTR names[] = {method};
  DISPID id = 0;
  bool called = false;
  if (SUCCEEDED(component->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
    // Arguments go last first: force, then the file pattern.
    VARIANTARG args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_BOOL;
    args[0].boolVal = VARIANT_TRUE;
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(Wide(file_pattern).c_str());
    DISPPARAMS params = {args, nullptr, 2, 0};
    // No file matching is an error of the component's, and ignored as well.
    component->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                      nullptr);
    VariantClear(&args[1]);
    called = true;
  }
  component->Release();
  return called;
}

}  // namespace platform::internal
