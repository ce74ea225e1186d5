/*
 * Wraps ordinary C++ functions as COM callback objects and ties COM references to scope. ComObject
 * supplies the IUnknown part, ComHandler adds an Invoke that forwards to a stored function, and
 * the aliases fix interface, id and argument types for one callback apiece. A handler is made with
 * new, passed to the runtime, then released by its maker; references the runtime took keep it
 * alive from there. ComRef works the other way, owning interface pointers the program obtains.
 */
#pragma once

#include <WebView2.h>

#include <functional>
#include <utility>

namespace veloxa::window::webview2 {

// A COM object of one interface (besides IUnknown), with counted references; it deletes itself
// when the last one is released.
template <class Interface, const IID& interfaceId> class ComObject : public Interface {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // Both ids give the same pointer, since Interface itself derives from IUnknown; another id
        // gets null and E_NOINTERFACE.
        if (IsEqualIID(id, interfaceId) || IsEqualIID(id, IID_IUnknown)) {
            *object = static_cast<Interface*>(this);
            // The caller receives a reference of its own and must release it.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because references_ no longer exists once the object has deleted itself.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  protected:
    // Virtual so that the delete in Release also destroys the derived part, such as the function a
    // ComHandler stores.
    virtual ~ComObject() = default;

  private:
    // Starts at one for whoever called new. If the runtime adds one the count is 2, the maker's
    // Release brings it to 1, and the runtime's own Release to 0, which deletes the object.
    ULONG references_ = 1;
};

// A completion or event handler of the runtime (one Invoke method) around a function.
template <class Interface, const IID& interfaceId, class... Args>
class ComHandler final : public ComObject<Interface, interfaceId> {
  public:
    explicit ComHandler(std::function<HRESULT(Args...)> function)
        : function_(std::move(function)) {}

    // Interface pointers in args are borrowed for the call; a function that keeps one must take
    // its own reference, as ComRef::share does.
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

  private:
    std::function<HRESULT(Args...)> function_;
};

using EnvironmentCompleted =
    ComHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
               IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
               ICoreWebView2Environment*>;
using ControllerCompleted =
    ComHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
               IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
               ICoreWebView2Controller*>;
using ScriptAdded = ComHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                               HRESULT, LPCWSTR>;
using ScriptRun = ComHandler<ICoreWebView2ExecuteScriptCompletedHandler,
                             IID_ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;
using NavigationStarting = ComHandler<ICoreWebView2NavigationStartingEventHandler,
                                      IID_ICoreWebView2NavigationStartingEventHandler,
                                      ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested = ComHandler<ICoreWebView2NewWindowRequestedEventHandler,
                                      IID_ICoreWebView2NewWindowRequestedEventHandler,
                                      ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;
using WebMessageReceived = ComHandler<ICoreWebView2WebMessageReceivedEventHandler,
                                      IID_ICoreWebView2WebMessageReceivedEventHandler,
                                      ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;

// Holds one reference of a COM object and releases it.
template <class Interface> class ComRef {
  public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { reset(); }

    void reset() {
        if (object_ != nullptr) {
            object_->Release();
            object_ = nullptr;
        }
    }
    // Takes a reference the caller already holds.
    void adopt(Interface* object) {
        reset();
        object_ = object;
    }
    // Takes a new reference of an object someone else holds.
    void share(Interface* object) {
        // AddRef comes before adopt releases the old pointer, so sharing the object already held
        // goes from 1 to 2 to 1 without touching 0. Null just empties the holder.
        if (object != nullptr) {
            object->AddRef();
        }
        adopt(object);
    }
    // For calls that return a pointer through an out-parameter. The old reference is released
    // first, because the callee overwrites object_ without looking at it.
    Interface** receive() {
        reset();
        return &object_;
    }
    Interface* get() const { return object_; }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    Interface* object_ = nullptr;
};

} // namespace veloxa::window::webview2
