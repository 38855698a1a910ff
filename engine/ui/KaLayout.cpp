/*
 * Works out the size, position, depth and world matrix of a 2D node on demand. Setters store the
 * value asked for and raise dirty marks; getters call the update methods, which lower their mark,
 * recompute, and announce a result if it differs from the last one. Percent sizes and world
 * matrices flow down from the parent, depth sizes flow up from the children, and callbacks on the
 * neighbours' signals raise the marks both ways. Code that changes the tree must add and remove
 * those callbacks in pairs, as they hold a raw pointer to this node.
 */
#include "KaLayout.h"

#include <cmath>

#include "KaMainWindow.h"
#include "foundation/KaMathUtil.h"

KaLayout::KaLayout()
    : m_autoZ(true),
      m_childrenZDirty(true),
      m_zSizeDirty(true),
      m_zSizeUpdating(false),
      m_sizeDirty(true),
      m_positionDirty(true),
      m_worldMatrixDirty(true),
      m_userValue(0),
      m_sizeType(Pixel),
      m_userSize(1.0f, 1.0f, 1.0f),
      m_ratio(1.0f),
      m_ratioMode(None),
      m_safeAreaRatio(4.0f / 3.0f),
      m_anchor(0.5f, 0.5f, 0.5f),
      m_positionType(Percent),
      m_userPosition(0.5f, 0.5f, 0.5f),
      m_childSizeCallback(new KaCallback0Param<KaLayout>(this, &KaLayout::onChildSizeChanged, 0.0f)),
      m_parentSizeCallback(new KaCallback0Param<KaLayout>(this, &KaLayout::onParentSizeChanged, 0.0f)),
      m_parentMatrixLayoutCallback(new KaCallback0Param<KaLayout>(
          this, &KaLayout::onParentWorldTransformationMatrixChanged, 0.0f))
{
    // The size equals what the default 1 by 1 Pixel request yields, so the updateSize call below
    // finds no difference and announces nothing.
    m_size = KaVector3f32(1.0f, 1.0f, 1.0f);
    m_position = KaVector3f32(0.5f, 0.5f, 0.5f);
    // Derived parts are not built yet: this runs the plain hook.
    KaLayout::updateSize();
}

KaLayout::~KaLayout()
{
    // Neighbours may outlive this node and their signals would go on calling it, so the
    // subscriptions made by addChild, addChildBefore and setParent are undone here.
    for (unsigned i = 0; i < m_children.size(); ++i) {
        if (m_children[i])
            m_children[i]->onSizeChanged().remove(m_childSizeCallback);
    }
    if (m_parent) {
        m_parent->onSizeChanged().remove(m_parentSizeCallback);
        m_parent->onWorldTransformationMatrixChanged().remove(m_parentMatrixLayoutCallback);
    }
    m_childSizeCallback.release();
    m_parentSizeCallback.release();
    m_parentMatrixLayoutCallback.release();
}

// ---------------------------------------------------------------------------
// Plain values

void KaLayout::setAutoZ()
{
    m_autoZ = true;
}

void KaLayout::clearAutoZ()
{
    // While this is off, updateZ returns before lowering its mark, so changes made meanwhile are
    // still pending when automatic depth is switched on again.
    m_autoZ = false;
}

bool KaLayout::autoZ()
{
    return m_autoZ;
}

void KaLayout::setUserValue(int32_t value)
{
    m_userValue = value;
}

int32_t KaLayout::userValue()
{
    return m_userValue;
}

void KaLayout::setSizeType(CoordinatesType type)
{
    if (type == m_sizeType)
        return;
    // Marks are raised instead of recomputing, so several setters in a row cost one pass at the
    // next read.
    m_sizeType = type;
    m_sizeDirty = true;
    m_worldMatrixDirty = true;
}

KaILayout::CoordinatesType KaLayout::sizeType()
{
    return m_sizeType;
}

KaVector3f32 KaLayout::userSize()
{
    updateZ();
    return m_userSize;
}

void KaLayout::setRatio(float ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    m_sizeDirty = true;
    m_worldMatrixDirty = true;
}

float KaLayout::ratio()
{
    return m_ratio;
}

void KaLayout::setRatioMode(RatioMode mode)
{
    if (mode == m_ratioMode)
        return;
    m_ratioMode = mode;
    m_sizeDirty = true;
    m_worldMatrixDirty = true;
}

KaILayout::RatioMode KaLayout::ratioMode()
{
    return m_ratioMode;
}

void KaLayout::setSafeAreaRatio(float ratio)
{
    if (ratio == m_safeAreaRatio)
        return;
    m_safeAreaRatio = ratio;
    m_sizeDirty = true;
    m_worldMatrixDirty = true;
}

float KaLayout::safeAreaRatio()
{
    return m_safeAreaRatio;
}

void KaLayout::setAnchor(const KaVector3f32& anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
    // A new anchor does not mark the size, so updateSize would not run the geometry hook for it;
    // it is run here at once.
    updateMesh();
}

KaVector3f32 KaLayout::anchor()
{
    return m_anchor;
}

void KaLayout::setPositionType(CoordinatesType type)
{
    if (type == m_positionType)
        return;
    m_positionType = type;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
}

KaILayout::CoordinatesType KaLayout::positionType()
{
    return m_positionType;
}

KaVector3f32 KaLayout::userPosition()
{
    return m_userPosition;
}

void KaLayout::setDebugColor(const KaColor&)
{
}

// ---------------------------------------------------------------------------
// Window positions

KaVector3f32 KaLayout::mouseToLocal(const KaVector2s32& p)
{
    KaMainWindow* window = KaMainWindow::instance();
    const KaVector3f32 windowSize = window->size();
    const KaVector3f32 windowAnchor = window->anchor();
    const float w = windowSize.x;
    const float h = windowSize.y;
    // Moves the point to an origin at the window's anchor, in whole pixels. In an 800 by 600
    // window anchored at 0.5, the point (500, 100) gives x = 500 - 400 = 100, flipped = 600 - 100
    // = 500 and y = 500 - 300 = 200.
    const int x = KaTruncate(float(p.x) - w * windowAnchor.x);
    // The input manager counts y upwards, the layouts downwards.
    const int flipped = static_cast<int>(static_cast<uint32_t>(KaTruncate(h)) - static_cast<uint32_t>(p.y));
    const int y = KaTruncate(float(flipped) - h * windowAnchor.y);
    const KaVector3f32 world(float(x), float(y), 0.0f);
    // The point is taken at world depth 0; isMouseIn uses just x and y of the result.
    return worldTransformationMatrix().inverse() * world;
}

bool KaLayout::isMouseIn(const KaVector2s32& p)
{
    // Local coordinates start at the layout's centre, so the bounds are plus and minus half the
    // size.
    const KaVector3f32 local = mouseToLocal(p);
    const KaVector3f32 s = size();
    const float hx = s.x * 0.5f;
    const float hy = s.y * 0.5f;
    // An edge counts as inside: the bounds are widened by one float step.
    const double epsilon = 1.1920929e-7;
    // Worked in double because the widening would vanish in float: near 400 a float step is about
    // 0.00003, so 400 + epsilon would still be 400 and a point on the far edge would fail the
    // strict comparison.
    const double lowX = -double(hx) - epsilon;
    const double highX = double(hx) + epsilon;
    const double lowY = -double(hy) - epsilon;
    const double highY = double(hy) + epsilon;
    const double lx = local.x;
    const double ly = local.y;
    return lx >= lowX && lx < highX && ly >= lowY && ly < highY;
}

// ---------------------------------------------------------------------------
// Lazy recomputation

void KaLayout::updateMesh()
{
}

void KaLayout::updateSize()
{
    if (!m_sizeDirty)
        return;
    // Lowered before the work, because listeners of the signal below may read the size again and
    // must find nothing left to do.
    m_sizeDirty = false;
    const KaVector3f32 previous = m_size;

    switch (m_sizeType) {
    case Pixel:
        // The sign is dropped: a request of (-20, 30) gives 20 by 30. The z part is left to
        // updateZSize.
        m_size.x = std::fabs(m_userSize.x);
        m_size.y = std::fabs(m_userSize.y);
        break;
    case Percent:
        if (!m_parent) {
            // A share of no parent is nothing; setParent marks the size again once there is one.
            m_size.x = 0.0f;
            m_size.y = 0.0f;
            break;
        } else {
            // These reads recompute a stale parent first, so the request climbs the tree through
            // marked Percent layouts.
            float w = m_userSize.x * m_parent->xSize();
            float h = m_userSize.y * m_parent->ySize();
            // Non-positive values switch the correction off instead of
            // dividing by zero.
            if (w > 0.0f && h > 0.0f && m_ratio > 0.0f && m_safeAreaRatio > 0.0f) {
                const float aspect = w / h;
                if (m_ratioMode == LetterBox) {
                    // The box is cut on the side that is too long. With ratio 1.5, a box of 800 by
                    // 400 (aspect 2) becomes 600 by 400, and one of 300 by 400 (aspect 0.75)
                    // becomes 300 by 200.
                    if (m_ratio < aspect)
                        w = m_ratio * h;
                    else
                        h = w / m_ratio;
                } else if (m_ratioMode == PanScan) {
                    // The height stays and the width may exceed the box. With ratio 2, a safe area
                    // of 4/3 and a box of 400 by 400, full is 800, the aspect 1 is below 4/3, cut
                    // is 0.25 and the width becomes 600. A box at least as wide as the safe area
                    // gets the full width.
                    const float full = m_ratio * h;
                    if (m_safeAreaRatio > aspect) {
                        const float cut = (m_safeAreaRatio - aspect) / m_safeAreaRatio;
                        w = full * (1.0f - cut);
                    } else {
                        w = full;
                    }
                }
            }
            m_size.x = w;
            m_size.y = h;
        }
        break;
    // An unknown type leaves x and y as they were.
    default:
        break;
    }

    // A Percent position contains an offset that depends on the layout's own size, so a new size
    // moves the layout even when its position was not touched.
    m_positionDirty = true;
    updateMesh();
    if (m_size != previous)
        onSizeChanged().call();
}

void KaLayout::updateZSize()
{
    if (!m_zSizeDirty)
        return;
    m_zSizeDirty = false;
    // A child's zSize() can announce a change and call onChildSizeChanged while the sum is
    // running; this flag keeps that from starting a second sum. The call still raises
    // m_zSizeDirty, so the next read adds up afresh.
    m_zSizeUpdating = true;
    const KaVector3f32 previous = m_size;
    // A layout takes 0.1 for itself plus the depths of its children: with two childless layouts
    // inside it is 0.3 deep.
    m_size.z = 0.1f;
    // The count is read again: a child's answer may change the list.
    for (int i = 0; i < childCount(); ++i) {
        KaI3DObject2* c = child(i);
        if (c)
            m_size.z = m_size.z + c->zSize();
    }
    m_positionDirty = true;
    m_zSizeUpdating = false;
    if (m_size != previous)
        onSizeChanged().call();
}

void KaLayout::updatePosition()
{
    if (!m_positionDirty)
        return;
    m_positionDirty = false;
    const KaVector3f32 previous = m_position;

    switch (m_positionType) {
    case Pixel:
        // Taken as the offset from the parent's origin; the anchor plays no part here.
        m_position = m_userPosition;
        break;
    case Percent:
        // Without a parent the former position is kept.
        if (m_parent) {
            const float w = xSize();
            const float h = ySize();
            const float pw = m_parent->xSize();
            const float ph = m_parent->ySize();
            // Parent and child both have their origin at the centre. With a parent 800 wide, a
            // width of 200, user x 0.25 and anchor x 0, x1 is -200 and x2 is 100: the centre lies
            // at -100 and the left edge at -200, a quarter of the way across the parent.
            const float x1 = (m_userPosition.x - 0.5f) * pw;
            const float x2 = (0.5f - m_anchor.x) * w;
            const float y1 = (m_userPosition.y - 0.5f) * ph;
            const float y2 = (0.5f - m_anchor.y) * h;
            m_position.x = x1 + x2;
            m_position.y = y1 + y2;
            m_position.z = m_userPosition.z;
        }
        break;
    default:
        break;
    }

    // Raised here so that updateWorldMatrix, which worldTransformationMatrix calls next, takes up
    // the new position.
    m_worldMatrixDirty = true;
    if (m_position != previous)
        onPositionChanged().call();
}

void KaLayout::updateWorldMatrix()
{
    if (!m_worldMatrixDirty)
        return;
    m_worldMatrixDirty = false;
    const KaMatrix4x4 previous = m_worldMatrixCache;
    // The parent first: its depth assignment may move this layout.
    if (m_parent) {
        // This call can raise the mark lowered above again, through setZPosition or the parent's
        // matrix signal. The next read then multiplies once more, and stays silent if the result
        // is equal.
        const KaMatrix4x4 parentWorld = m_parent->worldTransformationMatrix();
        m_worldMatrixCache = parentWorld * transformationMatrix();
    } else {
        m_worldMatrixCache = transformationMatrix();
    }
    if (m_worldMatrixCache != previous)
        onWorldTransformationMatrixChanged().call();
}

// Acts at once instead of waiting for a read: updateZSize announces the new depth, which calls
// this same method in a parent layout, so a change of depth climbs the tree.
bool KaLayout::onChildSizeChanged()
{
    m_zSizeDirty = true;
    m_childrenZDirty = true;
    updateSize();
    if (!m_zSizeUpdating)
        updateZSize();
    return false;
}

// The children of this layout hear of the change when updateSize runs and finds a different size.
bool KaLayout::onParentSizeChanged()
{
    m_sizeDirty = true;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
    return false;
}

bool KaLayout::onParentWorldTransformationMatrixChanged()
{
    // Only marked: the new matrix is announced when it is recomputed.
    m_worldMatrixDirty = true;
    return false;
}

// Stacks the children in list order, each starting where the one before ends: three childless
// layouts get 0.1, 0.2 and 0.3. Later children therefore lie in front, which draw relies on when
// it skips covered ones.
void KaLayout::updateZ()
{
    if (!m_autoZ || !m_childrenZDirty)
        return;
    // Lowered before the loop, because zSize() may change a child's depth and raise the mark
    // again, and that must not be lost.
    m_childrenZDirty = false;
    float z = 0.1f;
    for (int i = 0; i < childCount(); ++i) {
        KaI3DObject2* c = child(i);
        if (!c)
            continue;
        c->setZPosition(z);
        z = z + c->zSize();
    }
}

// ---------------------------------------------------------------------------
// Tree

void KaLayout::setParent(KaI3DObject2* parent)
{
    // The old parent's signals have to be left before the base call replaces m_parent.
    if (m_parent) {
        m_parent->onSizeChanged().remove(m_parentSizeCallback);
        m_parent->onWorldTransformationMatrixChanged().remove(m_parentMatrixLayoutCallback);
    }
    Ka3DObject2::setParent(parent);
    if (parent) {
        parent->onSizeChanged().pushBack(m_parentSizeCallback);
        parent->onWorldTransformationMatrixChanged().pushBack(m_parentMatrixLayoutCallback);
    }
    m_childrenZDirty = true;
    m_sizeDirty = true;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
    // Run at once so that listeners learn the size under the new parent, which is 0 by 0 for a
    // Percent layout that has lost its parent.
    updateSize();
}

void KaLayout::detachFromOtherParent(KaI3DObject2* child)
{
    KaI3DObject2* old = child->parent();
    KaI3DObject2* self = this;
    // Going through the old parent's own removeChild lets it drop its subscription and restack its
    // remaining children, if it is a layout.
    if (old && old != self)
        old->removeChild(child);
}

void KaLayout::addChild(KaI3DObject2* child)
{
    if (!child)
        return;
    // A node is listed once, by one parent: a second entry, here or in a
    // former parent, would outlive the child.
    if (m_children.find(child, nullptr))
        return;
    detachFromOtherParent(child);
    m_children.pushBack(child);
    // The child recomputes its size in here and may announce it. This layout subscribes afterwards
    // and so raises its own marks below.
    child->setParent(this);
    onChildrenChanged().call();
    child->onSizeChanged().pushBack(m_childSizeCallback);
    m_zSizeDirty = true;
    m_childrenZDirty = true;
    updateZSize();
    updateZ();
}

void KaLayout::addChildBefore(KaI3DObject2* child, KaI3DObject2* sibling)
{
    if (!child || child == sibling)
        return;
    unsigned index = 0;
    if (m_children.find(child, &index)) {
        // Already a child: it only moves before the sibling.
        m_children.remove(index);
        // Dropped because it is added again below, so that a child that moves is not subscribed
        // twice.
        child->onSizeChanged().remove(m_childSizeCallback);
    } else {
        detachFromOtherParent(child);
    }
    Ka3DObject2::addChildBefore(child, sibling);
    child->onSizeChanged().pushBack(m_childSizeCallback);
    m_zSizeDirty = true;
    m_childrenZDirty = true;
    updateZSize();
    updateZ();
}

void KaLayout::removeChild(KaI3DObject2* child)
{
    if (!child)
        return;
    child->onSizeChanged().remove(m_childSizeCallback);
    Ka3DObject2::removeChild(child);
    m_zSizeDirty = true;
    m_childrenZDirty = true;
    updateZSize();
    updateZ();
}

void KaLayout::removeChildren()
{
    // Done while the list still names the children.
    for (unsigned i = 0; i < m_children.size(); ++i) {
        if (m_children[i])
            m_children[i]->onSizeChanged().remove(m_childSizeCallback);
    }
    Ka3DObject2::removeChildren();
    // Unlike removeChild, this leaves the recomputation to the next read.
    m_zSizeDirty = true;
    m_childrenZDirty = true;
}

bool KaLayout::worldVisible()
{
    // A plain layout without a parent counts as not shown, so the layout at the head of a visible
    // tree must override this.
    return visible() && m_parent && m_parent->worldVisible();
}

// ---------------------------------------------------------------------------
// Transform

void KaLayout::setPosition(const KaVector3f32& position)
{
    // The z given is dropped: depth goes through setZPosition, which updateZ uses, so placing a
    // layout in x and y does not disturb the stacking.
    const KaVector3f32 requested(position.x, position.y, m_userPosition.z);
    if (requested == m_userPosition)
        return;
    m_userPosition = requested;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
}

void KaLayout::setZPosition(float z)
{
    if (z == m_userPosition.z)
        return;
    m_userPosition.z = z;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
}

KaVector3f32 KaLayout::position()
{
    updateZ();
    updatePosition();
    return m_position;
}

KaVector3f32 KaLayout::worldPosition()
{
    const KaVector3f32 own = position();
    if (!m_parent)
        return own;
    // A plain sum up the tree; the ancestors' scale and rotation are not applied.
    return own + m_parent->worldPosition();
}

void KaLayout::setSize(const KaVector3f32& size)
{
    // The z given is dropped, since the depth is summed from the children.
    const KaVector3f32 requested(size.x, size.y, m_userSize.z);
    if (requested == m_userSize)
        return;
    m_userSize = requested;
    m_sizeDirty = true;
    m_positionDirty = true;
    m_worldMatrixDirty = true;
}

KaVector3f32 KaLayout::size()
{
    updateSize();
    updateZSize();
    return m_size;
}

float KaLayout::xSize()
{
    updateSize();
    return m_size.x;
}

float KaLayout::ySize()
{
    updateSize();
    return m_size.y;
}

float KaLayout::zSize()
{
    updateZSize();
    return m_size.z;
}

void KaLayout::setScale(const KaVector3f32& scale)
{
    if (scale != m_scale) {
        m_scale = scale;
        onWorldTransformationMatrixChanged().call();
    }
    m_worldMatrixDirty = true;
}

void KaLayout::setRotation(const KaQuaternion& rotation)
{
    if (rotation.w == m_rotation.w && rotation.x == m_rotation.x && rotation.y == m_rotation.y
        && rotation.z == m_rotation.z)
        return;
    Ka3DObject2::setRotation(rotation);
    m_worldMatrixDirty = true;
}

KaMatrix4x4 KaLayout::worldTransformationMatrix()
{
    // The order matters: updateZ gives the children their depths, and updatePosition may raise the
    // mark that updateWorldMatrix tests.
    updateZ();
    updatePosition();
    updateWorldMatrix();
    return m_worldMatrixCache;
}

void KaLayout::draw()
{
    if (!visible() || !worldVisible())
        return;
    // The result is not needed; the call settles depths, position and matrix before the children
    // draw.
    worldTransformationMatrix();
    // With automatic depth each child lies above the ones before it, and
    // what a layout draws stays within its own depth: under a child that
    // covers the window, the layouts before it would leave no pixel (nor
    // depth) of theirs. Any other kind of child before it is drawn. The
    // search stays near the top of each child (a screen's backdrop), so
    // that it costs little on every level.
    const int levels = 3;
    int covered = 0;
    if (m_autoZ) {
        // Searches from the front and stops at the first hit. If child 3 of 5 covers the window,
        // the layouts at 0 to 2 are skipped and 3 and 4 are drawn. Index 0 is not asked, as
        // nothing lies before it.
        for (int i = childCount() - 1; i > 0 && covered == 0; --i) {
            KaLayout* layout = dynamic_cast<KaLayout*>(child(i));
            if (layout && layout->coversWindow(levels))
                covered = i;
        }
    }
    for (int i = 0; i < childCount(); ++i) {
        KaI3DObject2* c = child(i);
        if (c && (i >= covered || !dynamic_cast<KaLayout*>(c)))
            c->draw();
    }
}

bool KaLayout::coversWindow(int levels)
{
    // A plain layout paints nothing itself, so a positive answer has to come from an override
    // further down. With levels at 3 the search takes in this layout, its children and its
    // grandchildren.
    if (levels <= 0 || !m_autoZ || !visible() || !worldVisible())
        return false;
    for (int i = childCount() - 1; i >= 0; --i) {
        KaLayout* layout = dynamic_cast<KaLayout*>(child(i));
        if (layout && layout->coversWindow(levels - 1))
            return true;
    }
    return false;
}

void KaLayout::replaceChild(KaLayout*& role, KaLayout* layout)
{
    // Passing the layout already held takes it out and appends it again, which brings it in front
    // of its siblings. The old layout is not deleted here.
    if (role)
        removeChild(role);
    if (layout)
        addChild(layout);
    role = layout;
}
