/*
 * Makes the process's one OpenGL context on a window, presents and deletes it, and looks up the
 * framebuffer-object functions by name. The window and context handles are static state:
 * initialize sets them, and the other context functions test them before acting. LoadExtensions
 * reads the extension string of the current context, so it belongs after a successful initialize;
 * loadFrom then fills the function pointers when the list names the extension.
 */
#include "KaGLContext.h"

#include <cstring>

#include "foundation/KaLog.h"
#include "platform/KaPlatformGL.h"

KaPlatformWindow* KaOpenGLContext::s_window = nullptr;
KaPlatformGLContext* KaOpenGLContext::s_context = nullptr;

// A window without an OpenGL pixel format is only logged; what decides the result is whether a
// context can be created and made current. A null handle skips creation and takes the failure
// branch.
bool KaOpenGLContext::initialize(KaPlatformWindow* handle)
{
    s_window = handle;
    // The framebuffer format is fixed when the window is created for OpenGL;
    // a window made without it cannot carry a context at all.
    if (!kaPlatformIsGLWindow(handle))
        KaLog("[KaOpenGLContext::initialize(void* handle)] Unsoported pixel format.\n");

    KaPlatformGLContext* context = handle ? kaPlatformCreateGLContext(handle) : nullptr;
    if (!context || !kaPlatformMakeCurrent(handle, context)) {
        KaLog("[KaOpenGLContext::initialize(void* handle)] Unable to create the context.\n");
        if (handle)
            KaLog("[KaOpenGLContext::initialize(void* handle)] %s\n", kaPlatformGLLastError());
        kaPlatformDeleteGLContext(context);
        s_context = nullptr;
        return false;
    }
    // Stored before the swap interval is touched, because hasSwapControl compares this handle with
    // the current context and would answer false without it.
    s_context = context;

    // Frames are not tied to the display refresh where the driver allows it.
    if (hasSwapControl())
        kaPlatformSetSwapInterval(0);

    kaPlatformShowWindow(handle);
    return true;
}

// Both handles are tested because they change separately: initialize keeps the window even when it
// fails, and destroy clears the context alone.
bool KaOpenGLContext::swapBuffers()
{
    if (!s_context || !s_window)
        return false;
    kaPlatformSwapWindow(s_window);
    return true;
}

bool KaOpenGLContext::destroy()
{
    if (!s_context)
        return false;
    kaPlatformDeleteGLContext(s_context);
    // Forgotten so that a second call cannot delete it again.
    s_context = nullptr;
    return true;
}

bool KaOpenGLContext::hasSwapControl()
{
    if (!s_context || kaPlatformCurrentGLContext() != s_context)
        return false;
    // Setting the interval in force again changes nothing but tells whether
    // the driver takes the call.
    int interval = kaPlatformSwapInterval();
    // Values below -1 count as a failed query. For example, -1, 0 and 1 go on to the trial call,
    // while -2 ends here.
    if (interval < -1)
        return false;
    return kaPlatformSetSwapInterval(interval);
}

// The pointers start null because loadFrom returns without touching them when the extension is not
// listed.
KaOpenGLExtensions::KaOpenGLExtensions()
    : glIsRenderbufferEXT(nullptr),
      glBindRenderbufferEXT(nullptr),
      glDeleteRenderbuffersEXT(nullptr),
      glGenRenderbuffersEXT(nullptr),
      glRenderbufferStorageEXT(nullptr),
      glGetRenderbufferParameterivEXT(nullptr),
      glIsFramebufferEXT(nullptr),
      glBindFramebufferEXT(nullptr),
      glDeleteFramebuffersEXT(nullptr),
      glGenFramebuffersEXT(nullptr),
      glCheckFramebufferStatusEXT(nullptr),
      glFramebufferTexture2DEXT(nullptr),
      glFramebufferRenderbufferEXT(nullptr),
      glGetFramebufferAttachmentParameterivEXT(nullptr),
      glGenerateMipmapEXT(nullptr)
{
}

// Nulls are refused first because strstr needs two real strings, and glGetString can return null.
// An empty name is found in any non-null list.
bool KaOpenGLExtensions::listHas(const char* extensionString, const char* name)
{
    return extensionString && name && std::strstr(extensionString, name) != nullptr;
}

void KaOpenGLExtensions::LoadExtensions()
{
    loadFrom(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

namespace {

// F is deduced from the field, so the cast follows the field's declared type and call sites give
// no type.
template <class F>
void lookUp(F& field, const char* name)
{
    field = reinterpret_cast<F>(kaPlatformGLProcAddress(name));
}

} // namespace

// When the extension is not listed, pointers from an earlier successful call stay as they were.
void KaOpenGLExtensions::loadFrom(const char* extensionString)
{
    if (!listHas(extensionString, "GL_EXT_framebuffer_object")) {
        KaLog("[KaExtensions::LoadExtensions] GL_EXT_framebuffer_object failed.\n");
        return;
    }
    lookUp(glIsRenderbufferEXT, "glIsRenderbufferEXT");
    lookUp(glBindRenderbufferEXT, "glBindRenderbufferEXT");
    lookUp(glDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    lookUp(glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
    lookUp(glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
    lookUp(glGetRenderbufferParameterivEXT, "glGetRenderbufferParameterivEXT");
    lookUp(glIsFramebufferEXT, "glIsFramebufferEXT");
    lookUp(glBindFramebufferEXT, "glBindFramebufferEXT");
    lookUp(glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    lookUp(glGenFramebuffersEXT, "glGenFramebuffersEXT");
    lookUp(glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    lookUp(glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    lookUp(glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    lookUp(glGetFramebufferAttachmentParameterivEXT, "glGetFramebufferAttachmentParameterivEXT");
    lookUp(glGenerateMipmapEXT, "glGenerateMipmapEXT");
    KaLog("[KaExtensions::LoadExtensions] GL_EXT_framebuffer_object loaded.\n");
}
