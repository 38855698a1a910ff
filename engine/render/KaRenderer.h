#pragma once
// The renderer: the program's fixed-function OpenGL state conventions,
// software copies of the matrix stacks, the current colour and the scissor
// state, and the queue of transparent geometry drawn sorted at the end of
// the frame. Every matrix change goes through it, so that its copies and
// OpenGL's own never disagree.
#include <cstdint>

#include "foundation/KaArray.h"
#include "foundation/KaColor.h"
#include "KaGLContext.h"
#include "KaMaterial.h"
#include "foundation/KaMatrix4x4.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"

// A stack of matrices that always holds at least one. All operations act on
// the top matrix T; products multiply T on the left, like OpenGL's own.
class KaMatrixStack
{
public:
    // One identity matrix.
    KaMatrixStack();

    KaMatrix4x4& top();
    const KaMatrix4x4& top() const;
    unsigned int depth() const { return m_matrices.size(); }

    void push();
    // Never removes the last matrix.
    void pop();
    void loadIdentity();
    void load(const KaMatrix4x4& m);
    void multiply(const KaMatrix4x4& m);
    void translate(const KaVector3f32& v);
    void scale(const KaVector3f32& v);
    // Angle in radians; the axis is used as given (not normalised).
    void rotate(float angle, const KaVector3f32& axis);

private:
    KaArray<KaMatrix4x4> m_matrices;
};

class KaRenderer
{
public:
    // What the renderer keeps of the camera being drawn through: the cameras
    // live above the renderer, so the camera hands these values over when it
    // is applied and takes them back when it is restored. Queued transparent
    // geometry keeps a copy and is drawn again through it.
    struct CameraView
    {
        // Which camera this was; compared, never followed.
        const void* camera = nullptr;
        int projectionType = 0;
        float nearPlane = 0.0f;
        // The viewport as applied (already scaled by the camera node).
        int viewportX = 0;
        int viewportY = 0;
        int viewportWidth = 0;
        int viewportHeight = 0;
        KaMatrix4x4 projection;

        // Every field; the projection byte for byte.
        bool operator==(const CameraView& other) const;
        bool operator!=(const CameraView& other) const { return !(*this == other); }
    };

    // The arrays of a mesh as the transparent queue reads them; the mesh
    // fills it. vertices and normals are what the mesh draws (its deformed
    // arrays when it has any). An empty array has a count of 0.
    struct TransparentMeshSource
    {
        // OpenGL primitive mode; only GL_TRIANGLES and GL_TRIANGLE_STRIP queue.
        int mode = 0;
        const uint16_t* indices = nullptr;
        unsigned int indexCount = 0;
        const KaVector3f32* vertices = nullptr;
        unsigned int vertexCount = 0;
        const KaVector3f32* normals = nullptr;
        unsigned int normalCount = 0;
        const KaVector2f32* textureCoords = nullptr;
        unsigned int textureCoordCount = 0;
        const KaColor* colors = nullptr;
        unsigned int colorCount = 0;
        const KaMaterial* materials = nullptr;
        unsigned int materialCount = 0;
        // Set: one record per triangle, transformed now and sorted on its
        // own. Not set: one record for the range, kept in model space.
        bool queueTransparent = true;
        int textureEnvMode = 0x2100; // GL_MODULATE
    };

    // What queued geometry is drawn with. The records of one
    // addTransparentMesh call share one, and so do those of the calls that
    // follow while nothing of it changes.
    struct TransparentMeshState
    {
        CameraView camera;
        KaMaterial material;
        int textureEnvMode = 0x2100; // GL_MODULATE
        // Identity for geometry already moved into view space.
        KaMatrix4x4 modelView;
        bool hasVertexColors = false;
        bool scissorEnabled = false;
        int scissorRect[4] = {0, 0, 0, 0};

        // What decides that neighbours in the drawing order share a draw:
        // the camera view, KaMaterial equality, the texture environment, the
        // matrix byte for byte, the colour switch and the scissor.
        bool operator==(const TransparentMeshState& other) const;
        bool operator!=(const TransparentMeshState& other) const { return !(*this == other); }
    };

    // One queued draw: a triangle, or a range of triangles of one mesh.
    struct TransparentMeshProperties : TransparentMeshState
    {
        // Its corners: entries firstIndex .. firstIndex + indexCount - 1 of
        // transparentIndices().
        unsigned int firstIndex = 0;
        unsigned int indexCount = 0;
        float depthKey = 0.0f;
        // Records are folded into the draw of an earlier one only while the
        // queue is drawn; a record read from the queue is always drawable.
        bool drawable = true;
    };

    // Get-or-create accessor of the one renderer.
    static KaRenderer* instance();
    // Deletes the renderer and nulls the global pointer (shutdown, while the
    // context still exists). The next instance() builds a new one.
    static void deleteInstance();

    KaRenderer();
    virtual ~KaRenderer();

    // Sets the fixed state once a context is current and logs what the
    // driver offers.
    void init();
    // Start of a frame: clears the buffers, identity on the software
    // projection and model-view tops (OpenGL's matrices are left as they are).
    void reset();

    // Driver strings; empty when the driver returns none.
    KaString glVendor() const;
    KaString glRenderer() const;
    // The software renderer a system without a graphics driver falls back
    // on: exactly that vendor and renderer.
    static bool isMissingDriver(const KaString& vendor, const KaString& renderer);

    // Matrices. Only push, pop and the loads talk to OpenGL.
    void pushMatrix();
    void popMatrix();
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void rotate(float angle, float x, float y, float z);
    KaMatrix4x4 currentMatrix() const;
    // Projection top = m, then back to the model-view stack with an identity
    // top. Loads nothing into OpenGL.
    void loadProjectionMatrix(const KaMatrix4x4& m);
    // The same, and OpenGL's projection matrix becomes m: what a camera does
    // before anything is drawn through it.
    void loadProjection(const KaMatrix4x4& m);

    // The camera being drawn through, as KaCamera::applyProjection hands it
    // over; cleared by KaCamera::restore. Null when there is none.
    void setCurrentCamera(const CameraView& view);
    void clearCurrentCamera();
    const CameraView* currentCamera() const { return m_hasCurrentCamera ? &m_currentCamera : nullptr; }

    // Copies triangles first .. first + count - 1 of the mesh (count 0: all
    // of them) with the current model-view matrix, material 'material' of
    // the mesh (a default one when out of range), the texture environment
    // and the scissor state into the frame's queue. Nothing is queued without
    // a current camera (logged once per renderer), for other primitive modes,
    // for triangles the indices do not hold, or for a part that would change
    // no pixel (unlit, modulated, alpha 0 at every corner). A caller that has the
    // model-view matrix at hand passes it instead of pushing it on the stack.
    void addTransparentMesh(const TransparentMeshSource& mesh, unsigned int first,
                            unsigned int count, int material, const KaMatrix4x4* modelView = nullptr);
    // End of a frame: sorts the queue by depth key, merges neighbours with
    // the same state and draws it with depth writes off; then empties it.
    // Each run of records with one state is one draw over vertices of its
    // own; viewport and projection are loaded when the camera view changes,
    // the matrix when it changes, the material when it differs.
    void renderTransparentMeshes();
    // 1 when a's key is greater, 0 when equal, -1 when smaller. A NaN key
    // counts as greater than every number and equal to another NaN, so the
    // order stays a total one.
    static int compareTransparentMeshes(const TransparentMeshProperties& a,
                                        const TransparentMeshProperties& b);
    // Groups the sorted records into runs that share their state and lays
    // their vertices out in drawing order, a run one stretch of them drawn by
    // one call (run by renderTransparentMeshes after sorting). A small queue
    // that is one run only has its corners laid out in drawing order.
    void mergeTransparentMeshes();
    // The queue as it stands (records in queue order until it is drawn).
    unsigned int transparentRecordCount() const { return m_recordCount; }
    unsigned int transparentTriangleCount() const { return m_triangleCount; }
    // A copy of record i, 0 .. transparentRecordCount() - 1.
    TransparentMeshProperties transparentRecord(unsigned int i) const;
    // The queued vertices, in queue order: a mesh's vertices that its part
    // uses, each once, or three entries a triangle for a part that uses few
    // of the vertices it spans. Only lighting reads normals: they are kept
    // for the vertices of lit materials only.
    unsigned int transparentVertexCount() const { return m_vertexCount; }
    const KaVector3f32* transparentVertices() const { return m_transparentVertices.data; }
    const KaVector3f32* transparentNormals() const { return m_transparentNormals.data; }
    const KaColor* transparentColors() const { return m_transparentColors.data; }
    // Three numbers of queued vertices a queued triangle, in queue order.
    const uint32_t* transparentIndices() const { return m_transparentIndices.data; }
    // Draw calls the last renderTransparentMeshes made (merged records share one).
    unsigned int transparentDrawCount() const { return m_transparentDrawCount; }

    // One segment with the current top matrix and the current colour.
    void drawLine(const KaVector3f32& from, const KaVector3f32& to);

    void clear(unsigned int mask);
    void enableDepthTest();
    void enableTexture();
    void disableTexture();
    void setClearColor(const KaColor& color);
    // Issues glColor4ub only when the colour differs from the cached one.
    void setCurrentColor(const KaColor& color);
    // 0 projection, 1 model-view, 2 texture. Any other value is refused.
    void setMatrixMode(int mode);
    void loadMatrix(const float* m);
    void loadIdentity();
    void multiplyMatrix(const KaMatrix4x4& m);
    void loadCurrentMatrix(const KaMatrix4x4& m);
    void setViewport(int x, int y, int width, int height);
    void setScissorEnabled(bool enabled)
    {
        m_scissorEnabled = enabled;
        ++m_viewSerial;
    }
    bool isScissorEnabled() const { return m_scissorEnabled; }
    void setScissorRect(int x, int y, int width, int height);
    int scissorX() const { return m_scissorRect.x; }
    int scissorY() const { return m_scissorRect.y; }
    int scissorWidth() const { return m_scissorRect.width; }
    int scissorHeight() const { return m_scissorRect.height; }
    // Texturing off, no current camera, an empty transparent queue, render
    // mode 0.
    void resetState();

    bool isTextureEnabled() const { return m_textureEnabled; }
    const KaOpenGLExtensions& extensions() const { return m_extensions; }
    int matrixMode() const { return m_matrixMode; }
    // The software copy of one stack (0 projection, 1 model-view, 2 texture;
    // any other value reads the model-view stack).
    const KaMatrixStack& matrixStack(int mode) const;
    KaColor currentColor() const { return m_currentColor; }
    KaColor clearColor() const { return m_clearColor; }
    int renderMode() const { return m_renderMode; }

private:
    KaRenderer(const KaRenderer&) = delete;
    KaRenderer& operator=(const KaRenderer&) = delete;

    struct Rect
    {
        int x, y, width, height;
    };

    // A queued record as it is kept: the depth key in the unsigned form
    // that sorts as compareTransparentMeshes orders, its corners' numbers,
    // and its state, an entry of the states.
    struct QueuedRecord
    {
        uint32_t key;
        uint32_t firstIndex;
        uint32_t indexCount;
        uint32_t state;
    };
    // Records next to each other in the drawing order that share a state,
    // drawn as one: indexCount corners from firstIndex of the drawing order,
    // which name entries firstVertex .. lastVertex of the drawing arrays.
    struct Run
    {
        uint32_t state;
        uint32_t firstIndex;
        uint32_t indexCount;
        uint32_t firstVertex;
        uint32_t lastVertex;
    };

    // Makes room for n elements. The queue's storage grows by half again
    // when it must grow and never shrinks, so that frame after frame it is
    // written in place; what a frame leaves beyond its own use stays.
    template <class T>
    static void reserveQueue(KaArrayImplementation<T>& array, unsigned int n);
    // The state of what is queued now, the last one when nothing changed.
    unsigned int transparentState(const KaMaterial& material, const KaMatrix4x4& modelView, int textureEnvMode,
                                  bool hasVertexColors);
    // The same once camera or scissor may have been set since the last
    // state was taken: compares them, or adds a state.
    unsigned int newTransparentState(const KaMaterial& material, const KaMatrix4x4& modelView, int textureEnvMode,
                                     bool hasVertexColors);
    // Sorts the records by key, equal keys in queue order.
    void sortTransparentRecords();
    // The merge of a queue whose records all have equal states: their
    // corners in drawing order, one run over the queued vertices. False,
    // and nothing done, when the states differ or the queue holds more
    // vertices than the caches keep.
    bool mergeIntoOneRun();
    void emptyTransparentQueue();

    KaMatrixStack& currentStack() { return m_matrixStacks[m_matrixMode]; }
    const KaMatrixStack& currentStack() const { return m_matrixStacks[m_matrixMode]; }

    bool m_textureEnabled;
    KaOpenGLExtensions m_extensions;
    int m_matrixMode;
    KaArrayImplementation<TransparentMeshState> m_transparentStates;
    // In queue order until the queue is drawn, when they are sorted.
    KaArrayImplementation<QueuedRecord> m_transparentRecords;
    // The queued vertices, in queue order.
    KaArrayImplementation<KaVector3f32> m_transparentVertices;
    KaArrayImplementation<KaVector3f32> m_transparentNormals;
    KaArrayImplementation<KaVector2f32> m_transparentTexCoords;
    KaArrayImplementation<KaColor> m_transparentColors;
    // Three a queued triangle, in queue order. 32-bit: a frame may queue
    // more vertices than 16-bit numbers reach.
    KaArrayImplementation<uint32_t> m_transparentIndices;
    // The sort's other buffer.
    KaArrayImplementation<QueuedRecord> m_transparentRecordsSpare;
    // The records in drawing order, in whichever of the two buffers the sort
    // left them; null until the queue is sorted.
    const QueuedRecord* m_drawingOrder;
    KaArrayImplementation<Run> m_transparentRuns;
    // The vertices again, as OpenGL reads them: in drawing order, so that
    // the draw reads them in turn rather than from all over the queue. A
    // corner that names a vertex of the triangle before takes its entry.
    KaArrayImplementation<KaVector3f32> m_drawVertices;
    KaArrayImplementation<KaVector3f32> m_drawNormals;
    KaArrayImplementation<KaVector2f32> m_drawTexCoords;
    KaArrayImplementation<KaColor> m_drawColors;
    // The corners in drawing order: entries of the drawing arrays.
    KaArrayImplementation<uint32_t> m_drawIndices;
    unsigned int m_recordCount;
    unsigned int m_triangleCount;
    unsigned int m_vertexCount;
    unsigned int m_runCount;
    // Whether the merge copies texture coordinates: only when texturing
    // may be on while the queue is drawn.
    bool m_copyTexCoords;
    // Set by the merge when the whole queue is one run: it is drawn
    // straight from the queued vertices, which then need no second copy.
    bool m_drawsFromQueue;
    // Counts the changes of camera and scissor, so that a call queued while
    // neither changed takes the state of the call before without comparing
    // them: the count when that state was taken.
    unsigned int m_viewSerial;
    unsigned int m_lastStateViewSerial;
    unsigned int m_transparentDrawCount;
    bool m_loggedNoCamera;
    KaMatrixStack m_matrixStacks[3];
    CameraView m_currentCamera;
    bool m_hasCurrentCamera;
    KaColor m_currentColor;
    bool m_scissorEnabled;
    Rect m_scissorRect;
    int m_renderMode;
    KaColor m_clearColor;
};
