/*
 * Tests of how Ka3DObject2 nodes linked as parent and child derive their world position, matrix,
 * rotation, colour and visibility, and of which signals they send when something changes. Each
 * test builds a small tree of nodes, changes one of them, and checks both the values read back and
 * the signals recorded. Recording goes through Probe objects, which append to one shared Log, so a
 * test can follow a change from a node down to its descendants. Probes are created after the nodes
 * are linked where the signals of linking are not wanted, and the log is cleared between steps. A
 * probe must go before its node and its log do, so it is declared after both.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/Ka3DObject2.h"

namespace {

typedef std::vector<std::string> Log;

// Records every signal of one node as "<tag>:<signal>".
class Probe
{
public:
    // Keeps a reference to the node and a plain pointer to the log, and owns neither. The probe is
    // itself one entry in each of the six signals, so a later size check on a probed node expects
    // 1, not 0, when no child is registered.
    Probe(KaI3DObject2& node, const std::string& tag, Log* log)
        : m_node(node), m_tag(tag), m_log(log)
    {
        m_node.onChildrenChanged().add(this, &Probe::children, 0.0f);
        m_node.onWorldVisibleChanged().add(this, &Probe::visible, 0.0f);
        m_node.onPositionChanged().add(this, &Probe::position, 0.0f);
        m_node.onSizeChanged().add(this, &Probe::size, 0.0f);
        m_node.onWorldColorChanged().add(this, &Probe::color, 0.0f);
        m_node.onWorldTransformationMatrixChanged().add(this, &Probe::matrix, 0.0f);
    }
    // Removes each handler with the same object, method and priority it was added with. This needs
    // the node to be alive still, which holds because locals are destroyed in reverse order of
    // declaration.
    ~Probe()
    {
        m_node.onChildrenChanged().remove(this, &Probe::children, 0.0f);
        m_node.onWorldVisibleChanged().remove(this, &Probe::visible, 0.0f);
        m_node.onPositionChanged().remove(this, &Probe::position, 0.0f);
        m_node.onSizeChanged().remove(this, &Probe::size, 0.0f);
        m_node.onWorldColorChanged().remove(this, &Probe::color, 0.0f);
        m_node.onWorldTransformationMatrixChanged().remove(this, &Probe::matrix, 0.0f);
    }

private:
    bool note(const char* what)
    {
        m_log->push_back(m_tag + ":" + what);
        return false;
    }
    bool children() { return note("children"); }
    bool visible() { return note("visible"); }
    bool position() { return note("position"); }
    bool size() { return note("size"); }
    bool color() { return note("color"); }
    bool matrix() { return note("matrix"); }

    KaI3DObject2& m_node;
    std::string m_tag;
    Log* m_log;
};

// The entries of one node, in the order they came. Between nodes the order
// is not fixed: a signal serves equal priorities in no defined order.
Log only(const Log& log, const std::string& tag)
{
    Log mine;
    // The colon is part of the comparison, so a tag matches as a whole word: "n" takes "n:matrix"
    // but would not take "node:matrix".
    for (const std::string& entry : log)
        if (entry.compare(0, tag.size() + 1, tag + ":") == 0)
            mine.push_back(entry);
    return mine;
}

// Works on its own copy, so the caller's log keeps its order. Duplicates stay, so comparing two
// sorted logs also compares how often each entry came.
Log sorted(Log log)
{
    std::sort(log.begin(), log.end());
    return log;
}

void expectVector(const KaVector3f32& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

void expectColor(const KaColor& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

// A quaternion holds half the turning angle, and dividing by 360 instead of 180 does the halving
// along with the change to radians. For 90 degrees, half is about 0.785, giving (0, 0, 0.707,
// 0.707); for 0 it gives the identity (0, 0, 0, 1).
KaQuaternion aboutZ(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return KaQuaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

} // namespace

TEST(Ka3DObject2, NewNodeDefaults)
{
    Ka3DObject2 node;
    Ka3DObject2 other;
    EXPECT_EQ(node.name().size(), 0u);
    EXPECT_EQ(node.parent(), nullptr);
    EXPECT_EQ(node.childCount(), 0);
    // A node that is not in the list has index -1, even when the list is empty.
    EXPECT_EQ(node.childIndex(&other), -1);
    EXPECT_TRUE(node.visible());
    EXPECT_TRUE(node.worldVisible());
    expectVector(node.position(), 0, 0, 0);
    expectVector(node.size(), 0, 0, 0);
    expectVector(node.scale(), 1, 1, 1);
    expectColor(node.worldColor(), 255, 255, 255, 255);
    EXPECT_TRUE(node.colorInheritance());
    EXPECT_TRUE(node.transformationMatrix() == KaMatrix4x4());
    EXPECT_TRUE(node.worldTransformationMatrix() == KaMatrix4x4());
    // No turn is w = 1 with the other parts zero, not a quaternion of four zeros.
    const KaQuaternion q = node.worldRotation();
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    EXPECT_TRUE(node.setName(KaString("door")));
    EXPECT_STREQ(node.name().c_str(), "door");
}

TEST(Ka3DObject2, ChildUnderMovedAndScaledParent)
{
    Ka3DObject2 parent;
    Ka3DObject2 child;
    parent.addChild(&child);
    parent.setPosition(KaVector3f32(10, 0, 0));
    parent.setScale(KaVector3f32(2, 2, 2));
    child.setPosition(KaVector3f32(1, 0, 0));

    // The world position is a plain sum; the matrix applies the scale.
    expectVector(child.worldPosition(), 11, 0, 0);
    // The child's offset is scaled before the parent's position is added: 10 + 2 * 1 = 12, where
    // the plain sum above is 10 + 1 = 11.
    expectVector(child.worldTransformationMatrix() * KaVector3f32(0, 0, 0), 12, 0, 0);
    expectVector(child.worldScale(), 2, 2, 2);

    // Local matrix is T x R x S: a point of the child is scaled, then moved.
    child.setScale(KaVector3f32(3, 1, 1));
    // The point is scaled to 1 * 3 = 3, then moved by the child's position 1, giving 4.
    expectVector(child.transformationMatrix() * KaVector3f32(1, 0, 0), 4, 0, 0);
    // Continues from the local result 4: the parent scales it to 8 and moves it by 10, giving 18.
    expectVector(child.worldTransformationMatrix() * KaVector3f32(1, 0, 0), 18, 0, 0);
    // World scale is the product per axis: 2 * 3, 2 * 1, 2 * 1.
    expectVector(child.worldScale(), 6, 2, 2);

    // A parent turned 90 degrees about z carries the child round with it
    // (the engine's rotation matrix takes x to -y).
    parent.setRotation(aboutZ(90));
    // The child's origin (1, 0, 0) is scaled to (2, 0, 0), turned to (0, -2, 0) and moved to (10,
    // -2, 0).
    expectVector(child.worldTransformationMatrix() * KaVector3f32(0, 0, 0), 10, -2, 0);
    // The sum of positions leaves out the parent's rotation as it does its scale, so it is still
    // 11.
    expectVector(child.worldPosition(), 11, 0, 0);

    // World rotation: parent's on the left.
    child.setRotation(aboutZ(90));
    // Two turns of 90 degrees about the same axis add up to 180, so z comes out near 1 and w near
    // 0.
    const KaQuaternion w = child.worldRotation();
    const KaQuaternion e = aboutZ(180);
    EXPECT_NEAR(w.x, e.x, 1e-6f);
    EXPECT_NEAR(w.y, e.y, 1e-6f);
    EXPECT_NEAR(w.z, e.z, 1e-6f);
    EXPECT_NEAR(w.w, e.w, 1e-6f);
}

namespace {

// The world matrix made afresh from the chain's own matrices.
KaMatrix4x4 chainMatrix(KaI3DObject2& node)
{
    // Starts with the node's local matrix and puts each ancestor's on the left, which for three
    // levels gives grandparent * (parent * child). It asks for local matrices only, so it can
    // check the kept world matrix independently. A node without a parent gives its own matrix.
    KaMatrix4x4 m = node.transformationMatrix();
    for (KaI3DObject2* p = node.parent(); p; p = p->parent())
        m = p->transformationMatrix() * m;
    return m;
}

} // namespace

// The world matrix is kept between calls: every way the node or a node above
// it moves must give the moved matrix, not the one kept.
TEST(Ka3DObject2, KeptWorldMatrixFollowsEveryMove)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing. They are handed the
        // four nodes as arguments and leave unnamed those they don't use.
        void (*move)(Ka3DObject2& grandparent, Ka3DObject2& parent, Ka3DObject2& child, Ka3DObject2& other);
    };
    const Case cases[] = {
        {"parent setPosition", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2&) { p.setPosition(KaVector3f32(7, 1, 2)); }},
        {"parent setZPosition", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2&) { p.setZPosition(-4); }},
        {"parent translate", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2&) { p.translate(KaVector3f32(0, 0, 1)); }},
        {"parent setScale", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2&) { p.setScale(KaVector3f32(1, 3, 1)); }},
        {"parent setRotation", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2&) { p.setRotation(aboutZ(40)); }},
        {"parent rotate", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2&) { p.rotate(aboutZ(-15)); }},
        {"grandparent setPosition", [](Ka3DObject2& g, Ka3DObject2&, Ka3DObject2&, Ka3DObject2&) { g.setPosition(KaVector3f32(0, -9, 0)); }},
        {"grandparent setRotation", [](Ka3DObject2& g, Ka3DObject2&, Ka3DObject2&, Ka3DObject2&) { g.setRotation(aboutZ(90)); }},
        {"child setPosition", [](Ka3DObject2&, Ka3DObject2&, Ka3DObject2& c, Ka3DObject2&) { c.setPosition(KaVector3f32(2, 2, 2)); }},
        {"child setScale", [](Ka3DObject2&, Ka3DObject2&, Ka3DObject2& c, Ka3DObject2&) { c.setScale(KaVector3f32(5, 5, 5)); }},
        {"child setRotation", [](Ka3DObject2&, Ka3DObject2&, Ka3DObject2& c, Ka3DObject2&) { c.setRotation(aboutZ(10)); }},
        {"child to another parent", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2& c, Ka3DObject2& o) {
             // The child leaves its old parent's list before it joins the new one.
             p.removeChild(&c);
             o.addChild(&c);
         }},
        {"child to no parent", [](Ka3DObject2&, Ka3DObject2& p, Ka3DObject2& c, Ka3DObject2&) { p.removeChild(&c); }},
        {"parent to another parent", [](Ka3DObject2& g, Ka3DObject2& p, Ka3DObject2&, Ka3DObject2& o) {
             // The child itself is not touched here; its matrix must change because the link two
             // levels up does.
             g.removeChild(&p);
             o.addChild(&p);
         }},
    };
    for (const Case& c : cases) {
        // Fresh nodes for each case, so no move carries over into the next. With the values set
        // below, the child's origin starts at x = 5 + 0 + 2 * 1 = 7 and y = 3.
        Ka3DObject2 grandparent, parent, child, other;
        grandparent.setPosition(KaVector3f32(5, 0, 0));
        grandparent.addChild(&parent);
        parent.setPosition(KaVector3f32(0, 3, 0));
        parent.setScale(KaVector3f32(2, 2, 2));
        parent.addChild(&child);
        child.setPosition(KaVector3f32(1, 0, 0));
        other.setPosition(KaVector3f32(-30, 0, 8));
        other.setRotation(aboutZ(45));
        // Made and kept, from the child up, then asked from the top down.
        const KaMatrix4x4 before = child.worldTransformationMatrix();
        EXPECT_TRUE(before == chainMatrix(child)) << c.name;
        // The results are dropped on purpose: the calls make sure the ancestors' matrices have
        // been asked for too before the move.
        parent.worldTransformationMatrix();
        grandparent.worldTransformationMatrix();

        c.move(grandparent, parent, child, other);
        const KaMatrix4x4 after = child.worldTransformationMatrix();
        // Guards the next check: if a case left the matrix as it was, an outdated kept matrix
        // would pass unnoticed.
        EXPECT_TRUE(after != before) << c.name << ": the move moved nothing";
        EXPECT_TRUE(after == chainMatrix(child)) << c.name;
        // Asked again, the kept one is the same.
        EXPECT_TRUE(child.worldTransformationMatrix() == after) << c.name;
        // Unlinks from whichever parent the move left, which is null after "child to no parent".
        // The nodes are then destroyed without links between them, though other, declared last,
        // goes first.
        if (KaI3DObject2* p = child.parent())
            p->removeChild(&child);
        if (KaI3DObject2* p = parent.parent())
            p->removeChild(&parent);
    }
}

TEST(Ka3DObject2, RotateAndTranslateCompose)
{
    Ka3DObject2 node;
    node.setRotation(aboutZ(30));
    node.rotate(aboutZ(60));
    const KaQuaternion r = node.rotation();
    // rotate() adds to the current rotation instead of replacing it. The comparison can be exact
    // because the expected value is the same product of the same two quaternions.
    const KaQuaternion expected = aboutZ(30) * aboutZ(60);
    EXPECT_EQ(r.x, expected.x);
    EXPECT_EQ(r.y, expected.y);
    EXPECT_EQ(r.z, expected.z);
    EXPECT_EQ(r.w, expected.w);

    node.setPosition(KaVector3f32(1, 2, 3));
    node.translate(KaVector3f32(1, -2, 0.5f));
    expectVector(node.position(), 2, 0, 3.5f);
    // Replaces z outright, from 3.5 to -7, and leaves x and y alone, where translate() adds to
    // each axis.
    node.setZPosition(-7);
    expectVector(node.position(), 2, 0, -7);
}

TEST(Ka3DObject2, SetParentEmitsWorldSignalsInOrder)
{
    Log log;
    Ka3DObject2 parent;
    Ka3DObject2 child;
    Probe probe(child, "c", &log);

    // With one probe on one node the order is fixed, so the log is compared unsorted. Position and
    // size are the child's own and are not announced.
    child.setParent(&parent);
    EXPECT_EQ(log, (Log{"c:visible", "c:matrix", "c:color"}));

    // Again with the same parent: emitted again, still registered once.
    log.clear();
    child.setParent(&parent);
    EXPECT_EQ(log, (Log{"c:visible", "c:matrix", "c:color"}));
    // The parent has no probe, so the single entry in each signal is the child's registration; a
    // second one would make the child relay each change twice.
    EXPECT_EQ(parent.onWorldVisibleChanged().size(), 1u);
    EXPECT_EQ(parent.onWorldTransformationMatrixChanged().size(), 1u);
    EXPECT_EQ(parent.onWorldColorChanged().size(), 1u);

    // Leaving a parent announces nothing and unregisters everything.
    log.clear();
    child.setParent(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(parent.onWorldVisibleChanged().size(), 0u);
    EXPECT_EQ(parent.onWorldTransformationMatrixChanged().size(), 0u);
    EXPECT_EQ(parent.onWorldColorChanged().size(), 0u);
}

TEST(Ka3DObject2, VisibilityChangeRunsThroughSubtree)
{
    Ka3DObject2 root, mid, leaf;
    root.addChild(&mid);
    mid.addChild(&leaf);
    Log log;
    // Created after the links are made, so the log starts without the signals of linking.
    Probe pr(root, "root", &log), pm(mid, "mid", &log), pl(leaf, "leaf", &log);

    // Nodes start visible, so this changes nothing and must stay silent.
    root.setVisible(true);
    EXPECT_TRUE(log.empty());

    root.setVisible(false);
    EXPECT_EQ(sorted(log), sorted(Log{"root:visible", "mid:visible", "leaf:visible"}));
    // Hiding the root changes what the leaf shows, not its own flag, so showing the root again
    // brings the leaf back.
    EXPECT_FALSE(leaf.worldVisible());
    EXPECT_TRUE(leaf.visible());

    log.clear();
    root.setVisible(false);
    EXPECT_TRUE(log.empty());

    root.setVisible(true);
    leaf.setVisible(false);
    EXPECT_TRUE(mid.worldVisible());
    EXPECT_FALSE(leaf.worldVisible());
}

TEST(Ka3DObject2, ColorInheritanceAndSignalsThroughSubtree)
{
    Ka3DObject2 root, mid, leaf;
    root.addChild(&mid);
    mid.addChild(&leaf);
    Log log;
    Probe pr(root, "root", &log), pm(mid, "mid", &log), pl(leaf, "leaf", &log);

    root.setColor(KaColor(255, 128, 0, 255));
    mid.setColor(KaColor(128, 255, 255, 255));
    // The root's change reaches three nodes and the mid's change reaches two, so five entries are
    // expected, with mid and leaf twice each.
    EXPECT_EQ(sorted(log), sorted(Log{"root:color", "mid:color", "leaf:color", "mid:color", "leaf:color"}));
    // Colours multiply per channel with 255 as one: red 255 * 128 / 255 = 128, green 128 * 255 /
    // 255 = 128, blue 0. The leaf's own white leaves this unchanged.
    expectColor(mid.worldColor(), 128, 128, 0, 255);
    expectColor(leaf.worldColor(), 128, 128, 0, 255);
    expectColor(mid.color(), 128, 255, 255, 255);

    // Without inheritance the leaf shows its own colour but still relays.
    leaf.setColorInheritance(false);
    leaf.setColor(KaColor(10, 20, 30, 40));
    expectColor(leaf.worldColor(), 10, 20, 30, 40);
    log.clear();
    root.setColor(KaColor(0, 0, 0, 255));
    EXPECT_EQ(sorted(log), sorted(Log{"root:color", "mid:color", "leaf:color"}));
    expectColor(leaf.worldColor(), 10, 20, 30, 40);
    expectColor(mid.worldColor(), 0, 0, 0, 255);

    // An unchanged colour is announced all the same.
    log.clear();
    mid.setColor(mid.color());
    EXPECT_EQ(sorted(log), sorted(Log{"mid:color", "leaf:color"}));
}

TEST(Ka3DObject2, SettersSignalOnlyRealChanges)
{
    struct Case {
        const char* what;
        void (*change)(Ka3DObject2&);
        // Holds the entries of both nodes, "n" for the changed node and "k" for its child. Order
        // counts only within one tag.
        Log expected;
    };
    // Each case starts from a new node, so the "same" cases set the defaults: zero position and
    // size, unit scale, identity rotation. A move reaches the child as a matrix signal only, since
    // its own position stays. Switching colour inheritance is silent even though the value
    // changes.
    const Case cases[] = {
        {"position", [](Ka3DObject2& n) { n.setPosition(KaVector3f32(1, 0, 0)); },
         {"n:position", "n:matrix", "k:matrix"}},
        {"same position", [](Ka3DObject2& n) { n.setPosition(KaVector3f32(0, 0, 0)); }, {}},
        {"z position", [](Ka3DObject2& n) { n.setZPosition(5); }, {"n:position", "n:matrix", "k:matrix"}},
        {"translate by zero", [](Ka3DObject2& n) { n.translate(KaVector3f32(0, 0, 0)); }, {}},
        {"size", [](Ka3DObject2& n) { n.setSize(KaVector3f32(4, 3, 0)); }, {"n:size"}},
        {"same size", [](Ka3DObject2& n) { n.setSize(KaVector3f32(0, 0, 0)); }, {}},
        {"scale", [](Ka3DObject2& n) { n.setScale(KaVector3f32(1, 2, 1)); }, {"n:matrix", "k:matrix"}},
        {"same scale", [](Ka3DObject2& n) { n.setScale(KaVector3f32(1, 1, 1)); }, {}},
        {"rotation", [](Ka3DObject2& n) { n.setRotation(aboutZ(10)); }, {"n:matrix", "k:matrix"}},
        {"same rotation", [](Ka3DObject2& n) { n.setRotation(KaQuaternion()); }, {}},
        {"visible", [](Ka3DObject2& n) { n.setVisible(false); }, {"n:visible", "k:visible"}},
        {"colour inheritance", [](Ka3DObject2& n) { n.setColorInheritance(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ka3DObject2 node, kid;
        node.addChild(&kid);
        Log log;
        Probe pn(node, "n", &log), pk(kid, "k", &log);
        c.change(node);
        EXPECT_EQ(only(log, "n"), only(c.expected, "n"));
        EXPECT_EQ(only(log, "k"), only(c.expected, "k"));
        // Catches an expected entry with a tag other than "n" or "k", which both filters above
        // would drop.
        EXPECT_EQ(log.size(), c.expected.size());
    }
}

TEST(Ka3DObject2, ChildListOperations)
{
    Ka3DObject2 parent, a, b, c, stranger;
    Log log;
    Probe probe(parent, "p", &log);

    // Clearing a list that is already empty still signals once.
    parent.removeChildren();
    EXPECT_EQ(log, (Log{"p:children"}));

    log.clear();
    parent.addChildBefore(&a, &stranger); // empty list: appended
    parent.addChild(&c);
    parent.addChildBefore(&b, &c);
    parent.addChildBefore(&stranger, &stranger); // sibling not listed: appended
    // One signal for each insertion, whether placed before a sibling or appended.
    EXPECT_EQ(log.size(), 4u);
    ASSERT_EQ(parent.childCount(), 4);
    EXPECT_EQ(parent.child(0), &a);
    EXPECT_EQ(parent.child(1), &b);
    EXPECT_EQ(parent.child(2), &c);
    EXPECT_EQ(parent.child(3), &stranger);
    EXPECT_EQ(parent.childIndex(&c), 2);
    EXPECT_EQ(b.parent(), &parent);
    // An index past either end gives null, so callers may probe the list without checking the
    // range first.
    EXPECT_EQ(parent.child(4), nullptr);
    EXPECT_EQ(parent.child(-1), nullptr);

    log.clear();
    parent.removeChild(&b);
    EXPECT_EQ(log, (Log{"p:children"}));
    EXPECT_EQ(b.parent(), nullptr);
    // The children after the removed one move up, so c goes from index 2 to 1; an index kept
    // across a removal goes stale.
    EXPECT_EQ(parent.childIndex(&c), 1);

    log.clear();
    parent.removeChild(&b); // not listed any more
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(parent.childCount(), 3);

    // Three children leave, yet the signal comes once for the whole call.
    parent.removeChildren();
    EXPECT_EQ(log, (Log{"p:children"}));
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(stranger.parent(), nullptr);
    EXPECT_EQ(parent.onWorldColorChanged().size(), 1u); // only the probe
}

TEST(Ka3DObject2, DestroyingParentOrChildUnlinks)
{
    Ka3DObject2 keeper;
    Ka3DObject2 child;
    {
        // Sits between keeper and child and dies at the closing brace, so both directions are
        // tested at once: its child must lose its parent, and its own parent must drop it from the
        // list and from the signals.
        Ka3DObject2 parent;
        parent.addChild(&child);
        keeper.addChild(&parent);
        EXPECT_EQ(keeper.onWorldColorChanged().size(), 1u);
    }
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_EQ(keeper.childCount(), 0);
    EXPECT_EQ(keeper.onWorldColorChanged().size(), 0u);
    // The orphan still works and emits into nobody.
    child.setColor(KaColor(1, 2, 3, 4));
    expectColor(child.worldColor(), 1, 2, 3, 4);

    Log log;
    Probe probe(keeper, "k", &log);
    // Allocated on the heap so that it can be destroyed after the log is cleared, leaving only the
    // signal of its removal to be seen.
    Ka3DObject2* doomed = new Ka3DObject2;
    keeper.addChild(doomed);
    log.clear();
    delete doomed;
    EXPECT_EQ(log, (Log{"k:children"}));
    EXPECT_EQ(keeper.childCount(), 0);
    EXPECT_EQ(keeper.onWorldVisibleChanged().size(), 1u); // only the probe
}

namespace {

// A node whose overrides must be the ones the inherited operations use.
class ShiftedNode : public Ka3DObject2
{
public:
    // Shifts x on reading only; the stored position is unchanged. An operation that reads through
    // this override and stores the result therefore takes the shift in.
    KaVector3f32 position() override
    {
        KaVector3f32 p = Ka3DObject2::position();
        return KaVector3f32(p.x + 100.0f, p.y, p.z);
    }
    // Counts the call and then hands on to the base, so the signal still travels further down.
    bool onParentWorldColorChanged() override
    {
        ++colorRelays;
        return Ka3DObject2::onParentWorldColorChanged();
    }
    int colorRelays = 0;
};

} // namespace

TEST(Ka3DObject2, OverridesReachInheritedOperations)
{
    Ka3DObject2 parent;
    ShiftedNode node;
    parent.addChild(&node);
    expectVector(node.worldPosition(), 100, 0, 0);
    // The matrix must be built from the overridden position() too, not from the stored value,
    // which is still 0.
    expectVector(node.worldTransformationMatrix() * KaVector3f32(0, 0, 0), 100, 0, 0);
    node.translate(KaVector3f32(1, 0, 0)); // stores 100 + 1
    // translate() reads 100, adds 1 and stores 101; reading it back adds the shift again, giving
    // 201.
    expectVector(node.position(), 201, 0, 0);

    // Taken as a difference, so relays counted before this point, if any, don't matter.
    const int before = node.colorRelays;
    parent.setColor(KaColor(9, 9, 9, 9));
    EXPECT_EQ(node.colorRelays, before + 1);
}
