// The controller's structure: its members, the in-game screen a game is
// played on, the drawing of the panoramas and the layout dump.
#include "GameWarp.h"

#include <cfloat>

#include "Application.h"
#include "GameSound.h"
#include "foundation/KaLog.h"
#include "ui/KaButtonLayout.h"
#include "ui/KaClipLayout.h"
#include "ui/KaITextLayout.h"
#include "ui/KaInputMgr.h"
#include "ui/KaInputPriority.h"
#include "ui/KaSpriteLayout.h"
#include "warp/KaWarp3.h"

namespace {

// What kind of widget the game needs each name to be.
enum class Kind
{
    Layout,
    Button,
    Sprite
};

struct NeededLayout
{
    const char* name;
    Kind kind;
};

const NeededLayout kNeeded[] = {
    {"inGame", Kind::Layout},
    {"warpLayout", Kind::Button},
    {"markersLayout", Kind::Layout},
    {"lockClicks", Kind::Button},
    {"inventoryButton", Kind::Button},
    {"helpButton", Kind::Button},
    {"puzzleLayout", Kind::Layout},
    {"puzzleWithInventoryAccessLayout", Kind::Layout},
    {"dialogLayout", Kind::Layout},
    {"fadeCapture", Kind::Sprite},
    {"inGameSprites", Kind::Layout},
    {"currentObjectSprite", Kind::Sprite},
    {"documentViewerWithInventoryAccess", Kind::Layout},
    {"documentViewerWithoutInventoryAccess", Kind::Layout},
};

const char* const kInGameScript = "GUI/InGame.lua";

} // namespace

GameWarp::GameWarp(Application& application)
    : notify(application),
      question(application),
      dialog(application),
      warpTutorial(application),
      tutorialPlaying(false),
      puzzleTable(application, puzzleTimeHandler),
      puzzleTimer(application),
      puzzleTimeHandler(application),
      inventoryMenu(application),
      documentsViewer(application),
      savesEnabled(false),
      yaw(0.0f),
      pitch(0.0f),
      yawIncreaseRoom(FLT_MAX),
      yawDecreaseRoom(FLT_MAX),
      pitchIncreaseRoom(45.0f),
      pitchDecreaseRoom(55.0f),
      pressX(0),
      pressY(0),
      dragX(0),
      dragY(0),
      dragging(false),
      yawSpeed(0.0f),
      pitchSpeed(0.0f),
      yawGlide(0.0f),
      pitchGlide(0.0f),
      glideDone(1.0f),
      glideStart(0.0),
      inGame(false),
      playedTime(0.0),
      cursorImageName("2D/arrow6.png"),
      prologue(false),
      afterPrologue(false),
      score(0),
      m_application(application)
{
    yawSpeedAnimation.target = this;
    yawSpeedAnimation.setter = &GameWarp::setYawSpeed;
    pitchSpeedAnimation.target = this;
    pitchSpeedAnimation.setter = &GameWarp::setPitchSpeed;
    lookAtYawAnimation.target = this;
    lookAtYawAnimation.setter = &GameWarp::setYaw;
    lookAtPitchAnimation.target = this;
    lookAtPitchAnimation.setter = &GameWarp::setPitch;

    dialog.dialogsBook = &inventoryMenu.dialogsBrowser;
    warpEffect.illFadeImage = &illFadeImageName;
    question.dialogsBook = &inventoryMenu.dialogsBrowser;
    question.dialog = &dialog;
    notify.menu = &inventoryMenu;
    inventoryMenu.inventory.showCurrentObject = [this](const KaString& path) { setCurrentObjectSprite(path); };

    // For the controller's whole life.
    m_own.add(globalWarp.onObjectHit, this, &GameWarp::onWarpObjectHit, 0.0f);
    m_own.add(globalWarp.onAnimationFinished, this, &GameWarp::onAnimationFinished, 0.0f);
    m_own.add(question.answered, this, &GameWarp::onAnswered, 0.0f);
    m_own.add(dialog.dialogFinished, this, &GameWarp::onDialogFinished, 0.0f);
    m_own.add(inventoryMenu.documentsBrowser.showDocumentSignal, this, &GameWarp::onDocumentChosen, 0.0f);
    m_own.add(warpTutorial.onTutorialFinishedSignal, this, &GameWarp::onWarpTutorialFinished, 0.0f);
    wirePuzzles();
}

GameWarp::~GameWarp()
{
    unloadInGameGui();
    // The members that emit them go after this body.
    m_own.clear();
}

KaLayout* GameWarp::inGameLayout(const char* name) const
{
    return dynamic_cast<KaLayout*>(inGameGui.layout(name));
}

KaString GameWarp::missingInGameNames()
{
    KaString missing;
    for (const NeededLayout& needed : kNeeded) {
        bool found = false;
        switch (needed.kind) {
        case Kind::Layout:
            found = inGameLayout(needed.name) != nullptr;
            break;
        case Kind::Button:
            found = inGameGui.buttonLayout(needed.name) != nullptr;
            break;
        case Kind::Sprite:
            found = inGameGui.spriteLayout(needed.name) != nullptr;
            break;
        }
        if (found)
            continue;
        if (!missing.isEmpty())
            missing.append(", ");
        missing.append(needed.name);
    }
    if (inGameGui.value("illFadeSprite").type() != KaVariant::String) {
        if (!missing.isEmpty())
            missing.append(", ");
        missing.append("illFadeSprite");
    }
    return missing;
}

bool GameWarp::loadInGameGui(bool isPrologue, bool isAfterPrologue)
{
    // A new game replaces one that runs.
    unloadInGameGui();

    prologue = isPrologue;
    afterPrologue = isAfterPrologue;
    particleEffect.minimumParticles = 3;
    particleEffect.maximumParticles = 6;

    inGameGui.load(kInGameScript);
    // The screen is data: the game starts only on one that has all it
    // needs, so nothing below meets a missing layout.
    const KaString missing = missingInGameNames();
    if (!missing.isEmpty()) {
        KaLog("[GameWarp] loadInGameGui - %s lacks: %s\n", kInGameScript, missing.c_str());
        inGameGui.unload();
        return false;
    }

    inGameGui.buttonLayout("lockClicks")->clickPassThrough = true;
    inGameGui.buttonLayout("warpLayout")->clickPassThrough = true;
    illFadeImageName = inGameGui.value("illFadeSprite").toString();

    KaLayout& orientation = m_application.orientationLayout();
    KaLayout& planks = m_application.rotationAnim();
    // Above the game, the orientation transition still covers everything.
    orientation.addChildBefore(inGameLayout("inGame"), &planks);
    inGameLayout("markersLayout")->addChild(&globalWarp.markerLayout());

    inventoryMenu.Load();
    orientation.addChildBefore(&inventoryMenu, &planks);
    documentsViewer.Load();

    inGameGui.buttonLayout("helpButton")->setVisible(false);

    // No puzzle carries over into a new or loaded game.
    puzzleTable.layOut(inGameGui);

    KaLayout* dialogLayout = inGameLayout("dialogLayout");
    dialog.Load();
    dialogLayout->addChild(&dialog);
    warpTutorial.load();
    dialogLayout->addChild(&warpTutorial);
    question.Load();
    // A line's box stays clear of a puzzle's controls, the lesson's panel
    // and the corner notifications when it can.
    dialog.keptClear.clear();
    for (KaLayout* screen : {inGameLayout("puzzleLayout"), inGameLayout("puzzleWithInventoryAccessLayout"),
                             static_cast<KaLayout*>(&warpTutorial)})
        dialog.keptClear.pushBack(screen);

    // After every widget: a press or release a widget took never reaches
    // the view.
    KaInputMgr* input = KaInputMgr::instance();
    m_viewPresses.add(input->onButtonUpSignal(), this, &GameWarp::onMouseButtonUp, KaInputPriority::AfterWidgets);
    m_viewPresses.add(input->onButtonDownSignal(), this, &GameWarp::onMouseButtonDown,
                      KaInputPriority::AfterWidgets);
    connectGameEvents();

    yaw = 0.0f;
    pitch = 0.0f;
    dragging = false;
    resetViewLimits();
    stopInertia();
    inertiaTimer.stop();
    inertiaTimer.start();
    yawSpeed = 0.0f;
    pitchSpeed = 0.0f;

    notify.Load();
    const KaArray<KaLayout*> notices = notify.areas();
    for (unsigned int i = 0; i < notices.size(); ++i)
        dialog.keptClear.pushBack(notices[i]);

    scriptContext.create();
    warpScript.attachToContext(&scriptContext);

    inGameGui.spriteLayout("fadeCapture")->setVisible(false);

    inGame = true;
    // A new game starts from no time played, whatever a game loaded before
    // it had.
    playedTime = 0.0;
    playedTimer.start();
    gameEntryScript.attachToContext(&scriptContext);

    globalWarp.clear();

    // The dosage page's findings carry over from the prologue only.
    if (!afterPrologue)
        inventoryMenu.posology.combinations.clear();

    currentTutorialId = KaString();
    score = 0;
    savesEnabled = true;
    tutorialPlaying = false;
    return true;
}

void GameWarp::unloadInGameGui()
{
    if (!inGameGui.loaded)
        return;

    // Without an active profile there is nowhere to keep a score.
    const int profile = m_application.currentProfileIndex();
    if (profile >= 0) {
        if (prologue) {
            if (score > uint32_t(prologueBestScore(profile)))
                m_application.savePrologueBestScore(int(score));
        } else if (score > uint32_t(bestScore(profile))) {
            m_application.saveBestScore(int(score));
        }
    }

    closePuzzlesFirst();
    // Every open puzzle closes, with its overlay and its input callbacks,
    // without calling the script; then every puzzle leaves the screen.
    puzzleTable.takeDown();
    puzzleTimeHandler.leave();
    puzzleTimeHandler.records.clear();
    // A countdown ends with its game, without its script call: it must not
    // tick over the menus, and the next load finds no overlay in its way.
    puzzleTimer.stop();

    // Whatever ducked the music in the game lets go of it.
    m_application.setMusicVolumeFactor(1.0f, 400);
    disconnectGameEvents();

    // A turn under way ends with the game, and so does a warp change's
    // fade, before its panoramas and its picture go.
    lookAtYawAnimation.stop();
    lookAtPitchAnimation.stop();
    stopInertia();
    inertiaTimer.stop();
    stopWarpFadeAnimations();
    // The effects the scripts put on the player end with the game: no
    // wobble in the next one, no ill fade over the menus.
    warpEffect.stopEffects();

    inGameLayout("markersLayout")->removeChild(&globalWarp.markerLayout());

    KaLayout* dialogLayout = inGameLayout("dialogLayout");
    dialogLayout->removeChild(&dialog);
    dialog.unload();
    dialog.keptClear.clear();
    dialogLayout->removeChild(&warpTutorial);
    warpTutorial.unload();

    // The answers on offer go with the popup's places.
    question.hideAnswers();
    question.unload();
    deleteInGameSprites();

    // The viewer lies in one of the screen's layouts while a document is
    // shown: it leaves before they go.
    if (KaI3DObject2* holder = documentsViewer.parent())
        holder->removeChild(&documentsViewer);
    inGameGui.unload();

    documentsViewer.unload();

    m_application.orientationLayout().removeChild(&inventoryMenu);
    inventoryMenu.unload();

    globalWarp.unloadWarps();

    m_viewPresses.clear();

    // What waits to be announced belongs to the game left.
    notify.queue.clear();
    notify.unload();

    scriptContext.close();

    // The contextual cursor belongs to the panorama: the menus get the
    // arrow back, wherever the pointer was when the game was left.
    resetCursor();
    setCursor(cursorImageName);

    inGame = false;
    playedTimer.stop();

    // The state is closed: the stops run no script.
    KaArray<GameSound*> sounds = gameSounds;
    gameSounds.clear();
    for (unsigned int i = 0; i < sounds.size(); ++i) {
        sounds[i]->stop();
        sounds[i]->deleteLater();
    }

    for (RandomSoundLists::iterator it = randomSoundLists.begin(); it != randomSoundLists.end(); ++it)
        delete it->second;
    randomSoundLists.clear();

    deleteWaits();
}

void GameWarp::treeLayout(KaI3DObject2* layout, bool onlyVisible, int depth)
{
    if (!layout || (onlyVisible && !layout->visible()))
        return;
    KaString line;
    for (int i = 0; i < depth; ++i)
        line.append("\t");
    line.append("[ ");
    line.append(layout->name());
    line.append(" ]");

    KaVector3f32 user(0.0f, 0.0f, 0.0f);
    if (KaButtonLayout* button = dynamic_cast<KaButtonLayout*>(layout)) {
        line.append(" - Button");
        if (!button->clickPassThrough)
            line.append(" - BLOCKING");
        user = button->userPosition();
    } else if (KaSpriteLayout* sprite = dynamic_cast<KaSpriteLayout*>(layout)) {
        line.append(" - Sprite");
        user = sprite->userPosition();
    } else if (KaITextLayout* text = dynamic_cast<KaITextLayout*>(layout)) {
        line.append(" - Text");
        user = text->userPosition();
    } else if (KaClipLayout* clip = dynamic_cast<KaClipLayout*>(layout)) {
        line.append(" - Clip");
        user = clip->userPosition();
    } else {
        line.append(" - Layout");
    }
    const KaVector3f32 position = layout->position();
    const KaVector3f32 size = layout->size();
    KaString numbers;
    numbers.format(" / x|y|z: %.2f|%.2f|%.2f (userPos %.2f|%.2f|%.2f) / size: %.2f", double(position.x),
                   double(position.y), double(position.z), double(user.x), double(user.y), double(user.z),
                   double(size.z));
    line.append(numbers);
    KaLog("[GameWarp] treeLayout - %s\n", line.c_str());

    // The count is read again after each child.
    for (int i = 0; i < layout->childCount(); ++i)
        treeLayout(layout->child(i), onlyVisible, depth + 1);
}

KaString GameWarp::currentWarpName()
{
    KaWarp3* warp = globalWarp.currentWarp();
    return warp ? KaString(warp->path()) : KaString();
}

void GameWarp::finishGame()
{
    m_application.menuTransition().captureScreen();
    // Asked twice before it fires, the game still ends once.
    finishTimer.onAlarm.remove(this, &GameWarp::onFinishTimer, 0.0f);
    finishTimer.onAlarm.add(this, &GameWarp::onFinishTimer, 0.0f);
    if (finishTimer.stopped)
        finishTimer.start();
    // Due at once: it fires at the timer's next step, after the caller.
    finishTimer.setAlarm(0);
}
