/*
 * Keeps a tree of nodes linked both ways, through a child list and a parent pointer; addChild and
 * removeChild update the two together, while setParent touches only the pointer. Changes travel
 * down by signal: a setter fires the node's world signal, and the callbacks its children
 * registered in setParent answer by firing their own. Values travel the other way, pulled on
 * demand by asking the parent, which asks its own. A signal carries no value, so a listener calls
 * the getter to learn the result.
 */
#include "Ka3DObject2.h"

// The three callbacks are made once and reused for each parent this node gets. The world matrix
// starts stale, so the first request builds it before m_parentWorldMatrix is compared.
Ka3DObject2::Ka3DObject2()
    : m_parent(nullptr),
      m_visible(true),
      m_position(0.0f, 0.0f, 0.0f),
      m_size(0.0f, 0.0f, 0.0f),
      m_scale(1.0f, 1.0f, 1.0f),
      m_rotation(0.0f, 0.0f, 0.0f, 1.0f),
      m_color(255, 255, 255, 255),
      m_colorInheritance(true),
      m_parentVisibleCallback(new KaCallback0Param<Ka3DObject2>(
          this, &Ka3DObject2::onParentWorldVisibleChanged, 0.0f)),
      m_parentColorCallback(new KaCallback0Param<Ka3DObject2>(
          this, &Ka3DObject2::onParentWorldColorChanged, 0.0f)),
      m_parentMatrixCallback(new KaCallback0Param<Ka3DObject2>(
          this, &Ka3DObject2::onParentWorldTransformationMatrixChanged, 0.0f)),
      m_worldMatrixStale(true)
{
}

Ka3DObject2::~Ka3DObject2()
{
    KaI3DObject2* self = this;
    // Children are not owned: they only lose their parent.
    for (unsigned i = 0; i < m_children.size(); ++i) {
        KaI3DObject2* c = m_children[i];
        // A child whose parent() already names another node stays with that node.
        if (c && c->parent() == self)
            c->setParent(nullptr);
    }
    // A parent of this class calls back setParent(nullptr) on this object, which clears m_parent.
    // During destruction that call reaches this class's setParent, not a derived override.
    if (m_parent)
        m_parent->removeChild(self);
    // The parent may not have listed us; make sure no callback stays behind.
    Ka3DObject2::setParent(nullptr);
}

bool Ka3DObject2::setName(const KaString& name)
{
    m_name = name;
    return true;
}

KaString Ka3DObject2::name()
{
    return m_name;
}

// Does not add the node to the parent's child list; addChild does both. Attaching fires all three
// world signals so that the subtree can look up its values again, while detaching with null
// returns before them.
void Ka3DObject2::setParent(KaI3DObject2* parent)
{
    // The callbacks come off while m_parent still points to the old parent; left there, they would
    // go on relaying its signals to this node.
    if (m_parent) {
        m_parent->onWorldVisibleChanged().remove(m_parentVisibleCallback);
        m_parent->onWorldTransformationMatrixChanged().remove(m_parentMatrixCallback);
        m_parent->onWorldColorChanged().remove(m_parentColorCallback);
    }
    m_parent = parent;
    // The kept matrix belongs to the old parent, and a node without a parent has nothing to
    // compare it with, so only this flag forces the rebuild.
    m_worldMatrixStale = true;
    if (!parent)
        return;
    parent->onWorldVisibleChanged().pushBack(m_parentVisibleCallback);
    parent->onWorldTransformationMatrixChanged().pushBack(m_parentMatrixCallback);
    parent->onWorldColorChanged().pushBack(m_parentColorCallback);

    onWorldVisibleChanged().call();
    onWorldTransformationMatrixChanged().call();
    onWorldColorChanged().call();
}

KaI3DObject2* Ka3DObject2::parent()
{
    return m_parent;
}

// The child is listed before setParent runs, so listeners to its world signals already find it
// here; onChildrenChanged fires last, when both links stand. The child must not be null.
void Ka3DObject2::addChild(KaI3DObject2* child)
{
    m_children.pushBack(child);
    child->setParent(this);
    onChildrenChanged().call();
}

void Ka3DObject2::addChildBefore(KaI3DObject2* child, KaI3DObject2* sibling)
{
    // With children A and B, adding C before B finds index 1 and gives A, C, B; an unlisted
    // sibling puts C at the end.
    unsigned index = 0;
    if (m_children.find(sibling, &index))
        m_children.insert(index, child);
    else
        m_children.pushBack(child);
    child->setParent(this);
    onChildrenChanged().call();
}

// A child that is not listed is left untouched, its parent included, and no signal fires.
void Ka3DObject2::removeChild(KaI3DObject2* child)
{
    unsigned index = 0;
    if (!m_children.find(child, &index))
        return;
    child->setParent(nullptr);
    // The child's setParent may have changed the list; look again.
    if (m_children.find(child, &index))
        m_children.remove(index);
    onChildrenChanged().call();
}

void Ka3DObject2::removeChildren()
{
    // The children lose their parent while the list is still whole. It is emptied once afterwards,
    // and the signal fires a single time, even for an empty list.
    for (unsigned i = 0; i < m_children.size(); ++i)
        m_children[i]->setParent(nullptr);
    m_children.clear();
    onChildrenChanged().call();
}

int Ka3DObject2::childCount()
{
    return static_cast<int>(m_children.size());
}

KaI3DObject2* Ka3DObject2::child(int index)
{
    // Out of range is a caller error; answer null rather than read past.
    if (index < 0 || static_cast<unsigned>(index) >= m_children.size())
        return nullptr;
    return m_children[static_cast<unsigned>(index)];
}

int Ka3DObject2::childIndex(KaI3DObject2* child)
{
    unsigned index = 0;
    if (m_children.find(child, &index))
        return static_cast<int>(index);
    return -1;
}

KaSignal0Param& Ka3DObject2::onChildrenChanged()
{
    return m_onChildrenChanged;
}

// Hands out the live list: edits made through it bypass setParent and onChildrenChanged.
KaArray<KaI3DObject2*>& Ka3DObject2::children()
{
    return m_children;
}

void Ka3DObject2::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Uses the same hook as a change in the parent, so a derived override reacts to both. The
    // signal fires even where a hidden ancestor keeps worldVisible() false.
    onParentWorldVisibleChanged();
}

bool Ka3DObject2::visible()
{
    return m_visible;
}

bool Ka3DObject2::worldVisible()
{
    if (!m_parent)
        return visible();
    return visible() && m_parent->worldVisible();
}

KaSignal0Param& Ka3DObject2::onWorldVisibleChanged()
{
    return m_onWorldVisibleChanged;
}

void Ka3DObject2::setPosition(const KaVector3f32& position)
{
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z)
        return;
    m_position = position;
    // Marked before the signals, because a listener may ask for the world matrix at once.
    m_worldMatrixStale = true;
    onPositionChanged().call();
    onWorldTransformationMatrixChanged().call();
}

void Ka3DObject2::setZPosition(float z)
{
    KaVector3f32 p = position();
    p.z = z;
    setPosition(p);
}

KaVector3f32 Ka3DObject2::position()
{
    return m_position;
}

KaSignal0Param& Ka3DObject2::onPositionChanged()
{
    return m_onPositionChanged;
}

KaVector3f32 Ka3DObject2::worldPosition()
{
    // A plain sum: the parent's rotation and scale are not applied.
    KaVector3f32 p = position();
    if (!m_parent)
        return p;
    // With the parent at (10, 0, 0) and this node at (1, 2, 0) the answer is (11, 2, 0), however
    // the parent is turned.
    KaVector3f32 q = m_parent->worldPosition();
    return KaVector3f32(p.x + q.x, p.y + q.y, p.z + q.z);
}

void Ka3DObject2::setSize(const KaVector3f32& size)
{
    if (size.x == m_size.x && size.y == m_size.y && size.z == m_size.z)
        return;
    // Size takes no part in transformationMatrix(), so the kept matrix stays valid.
    m_size = size;
    onSizeChanged().call();
}

KaVector3f32 Ka3DObject2::size()
{
    return m_size;
}

float Ka3DObject2::xSize()
{
    return m_size.x;
}

float Ka3DObject2::ySize()
{
    return m_size.y;
}

float Ka3DObject2::zSize()
{
    return m_size.z;
}

KaSignal0Param& Ka3DObject2::onSizeChanged()
{
    return m_onSizeChanged;
}

void Ka3DObject2::translate(const KaVector3f32& delta)
{
    KaVector3f32 p = position();
    setPosition(KaVector3f32(p.x + delta.x, p.y + delta.y, p.z + delta.z));
}

void Ka3DObject2::rotate(const KaQuaternion& q)
{
    // The new turn goes on the right, in the same order as worldRotation() puts parent before
    // child, so q acts inside the current rotation.
    setRotation(rotation() * q);
}

void Ka3DObject2::setScale(const KaVector3f32& scale)
{
    if (scale.x == m_scale.x && scale.y == m_scale.y && scale.z == m_scale.z)
        return;
    m_scale = scale;
    m_worldMatrixStale = true;
    onWorldTransformationMatrixChanged().call();
}

KaVector3f32 Ka3DObject2::scale()
{
    return m_scale;
}

KaVector3f32 Ka3DObject2::worldScale()
{
    KaVector3f32 s = scale();
    if (!m_parent)
        return s;
    // Axis by axis, without regard to rotation: a parent scale of (2, 2, 2) and an own scale of
    // (0.5, 1, 3) give (1, 2, 6).
    KaVector3f32 p = m_parent->worldScale();
    return KaVector3f32(p.x * s.x, p.y * s.y, p.z * s.z);
}

void Ka3DObject2::setRotation(const KaQuaternion& rotation)
{
    if (rotation.w == m_rotation.w && rotation.x == m_rotation.x && rotation.y == m_rotation.y
        && rotation.z == m_rotation.z)
        return;
    m_rotation = rotation;
    m_worldMatrixStale = true;
    onWorldTransformationMatrixChanged().call();
}

KaQuaternion Ka3DObject2::rotation()
{
    return m_rotation;
}

KaQuaternion Ka3DObject2::worldRotation()
{
    if (!m_parent)
        return rotation();
    return m_parent->worldRotation() * rotation();
}

void Ka3DObject2::setColor(const KaColor& color)
{
    // Always announced, even when unchanged.
    m_color = color;
    onWorldColorChanged().call();
}

KaColor Ka3DObject2::color()
{
    return m_color;
}

KaColor Ka3DObject2::worldColor()
{
    // Decided at each node: one with inheritance off returns its own color, which also cuts its
    // subtree off from the colors above it.
    if (m_parent && colorInheritance())
        return color() * m_parent->worldColor();
    return color();
}

KaSignal0Param& Ka3DObject2::onWorldColorChanged()
{
    return m_onWorldColorChanged;
}

void Ka3DObject2::setColorInheritance(bool inherit)
{
    m_colorInheritance = inherit;
}

bool Ka3DObject2::colorInheritance()
{
    return m_colorInheritance;
}

KaMatrix4x4 Ka3DObject2::transformationMatrix()
{
    return KaMatrix4x4::fromTranslationRotationScale(position(), rotation(), scale());
}

KaMatrix4x4 Ka3DObject2::worldTransformationMatrix()
{
    if (!m_parent) {
        if (m_worldMatrixStale) {
            m_worldMatrix = transformationMatrix();
            m_worldMatrixStale = false;
        }
        return m_worldMatrix;
    }
    // The parent is asked every time: a layout moves without a word until
    // its matrix is asked for, and a parent facing a target moves with it.
    const KaMatrix4x4 parentWorld = m_parent->worldTransformationMatrix();
    if (m_worldMatrixStale || parentWorld != m_parentWorldMatrix) {
        m_parentWorldMatrix = parentWorld;
        // The parent's matrix stands on the left, so a point is placed by this node first and by
        // the parent after that.
        m_worldMatrix = parentWorld * transformationMatrix();
        m_worldMatrixStale = false;
    }
    return m_worldMatrix;
}

KaSignal0Param& Ka3DObject2::onWorldTransformationMatrixChanged()
{
    return m_onWorldTransformationMatrixChanged;
}

void Ka3DObject2::draw()
{
}

void Ka3DObject2::updateZ()
{
}

bool Ka3DObject2::onParentWorldVisibleChanged()
{
    onWorldVisibleChanged().call();
    return false;
}

// Leaves m_worldMatrixStale alone: worldTransformationMatrix() compares the parent's matrix anyway
// and finds the move there.
bool Ka3DObject2::onParentWorldTransformationMatrixChanged()
{
    onWorldTransformationMatrixChanged().call();
    return false;
}

// Relayed even with color inheritance off, so a listener may be called though worldColor() is
// unchanged.
bool Ka3DObject2::onParentWorldColorChanged()
{
    onWorldColorChanged().call();
    return false;
}
