#pragma once
// The program's one OpenGL context, made on the main window, and the holder
// of the optional OpenGL entry points.
#include <GL/gl.h>
#include <GL/glext.h>

struct KaPlatformWindow;
struct KaPlatformGLContext;

// The context is process-wide state (window and context handles), so the
// class only groups functions.
class KaOpenGLContext
{
public:
    // Makes an OpenGL context on the window (a handle from
    // kaPlatformCreateGLWindow), makes it current, switches vertical
    // synchronisation off where the driver allows it and shows the window.
    // False, with a log line, when no context could be made current: the
    // caller must not go on drawing.
    static bool initialize(KaPlatformWindow* handle);

    // Presents the back buffer; false when there is no context.
    static bool swapBuffers();
    // Deletes the context (without making it non-current first); false when
    // there is none. The window is not touched.
    static bool destroy();
    // Whether the driver lets the swap interval be set. Needs the context.
    static bool hasSwapControl();

    static KaPlatformWindow* windowHandle() { return s_window; }
    static KaPlatformGLContext* renderingContext() { return s_context; }

private:
    static KaPlatformWindow* s_window;
    static KaPlatformGLContext* s_context;
};

// Holder of optional OpenGL entry points; this form has none.
class KaExtensions
{
public:
    virtual ~KaExtensions() {}
    virtual void LoadExtensions() {}
};

// The entry points of EXT_framebuffer_object. All null until a successful
// LoadExtensions.
class KaOpenGLExtensions : public KaExtensions
{
public:
    KaOpenGLExtensions();

    // Reads the current context's extension string.
    void LoadExtensions() override;
    // Loads from the given extension string (null counts as none).
    void loadFrom(const char* extensionString);
    // Substring test, as drivers' lists are searched here: no word
    // boundaries, so a longer name that starts with `name` counts.
    static bool listHas(const char* extensionString, const char* name);

    PFNGLISRENDERBUFFEREXTPROC glIsRenderbufferEXT;
    PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT;
    PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffersEXT;
    PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT;
    PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT;
    PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC glGetRenderbufferParameterivEXT;
    PFNGLISFRAMEBUFFEREXTPROC glIsFramebufferEXT;
    PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT;
    PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT;
    PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC glGetFramebufferAttachmentParameterivEXT;
    // The fifteenth function of the extension.
    PFNGLGENERATEMIPMAPEXTPROC glGenerateMipmapEXT;
};
