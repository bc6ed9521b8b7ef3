// The checkpoint panel: profiles saved, listed, overwritten after a Yes, loaded over the save
// folder and deleted one file per frame; names that could leave the profile folder refused.
#include "persistence/checkpoint_profiles.h"
#include "platform/device/files.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "tests/persistence/save_fixture.h"
#include "ui/alert_manager.h"
#include "ui/checkpoint_manager.h"

namespace gulch::test {
namespace {

using testutil::ReadText;
using testutil::WriteText;

// Builds the whole checkpoint panel in code on top of the save folder fixture. Tests press its
// buttons and then look at three things: the files on disk, the rows in the list and the alerts on
// screen. Time passes through Frames, which matters because alerts linger and deletion is spread
// over several frames.
class CheckPoints : public testutil::SaveFolderTest {
protected:
    CheckPoints() { tween::Install(engine); }

    void SetUp() override {
        // The base set-up runs first, before the scene is loaded and the panel starts working with
        // the save folder.
        testutil::SaveFolderTest::SetUp();
        engine.RegisterScene("game", [](Engine& e, std::string&) {
            SceneObject* alert = e.CreateTemplate("AlertPrefab");
            alert->AddComponent<CanvasGroup>();
            alert->AddComponent<Alert>();
            e.CreateObject("Label", &alert->GetTransform())->AddComponent<Text>();
            e.CreateObject("Alerts")->AddComponent<AlertManager>();

            // The row is a template that the panel copies for each listed profile. Its text and
            // two buttons are wired here, and tests later press them on the copies.
            SceneObject* row = e.CreateTemplate("Row");
            auto* item = row->AddComponent<LoadableItem>();
            item->nameText = e.CreateObject("Name", &row->GetTransform())->AddComponent<Text>();
            item->loadButton = e.CreateObject("Load", &row->GetTransform())->AddComponent<Button>();
            item->deleteButton = e.CreateObject("Delete", &row->GetTransform())->AddComponent<Button>();

            SceneObject* panel = e.CreateObject("Panel");
            // The panel stays inactive while its fields are filled in and is switched on at the
            // end, so the manager does not start with buttons and panels still unset.
            panel->SetActive(false);
            auto* m = panel->AddComponent<CheckPointManager>();
            // Captures by reference, which is fine because the helper is used only inside this
            // callback while the panel variable is alive.
            auto button = [&](const char* name) {
                return e.CreateObject(name, &panel->GetTransform())->AddComponent<Button>();
            };
            m->saveButton = button("SaveTab");
            m->loadButton = button("LoadTab");
            m->saveCheckPointButton = button("Save");
            m->savePanel = e.CreateObject("SavePanel", &panel->GetTransform());
            m->loadPanel = e.CreateObject("LoadPanel", &panel->GetTransform());
            SceneObject* list = e.CreateObject("List", &panel->GetTransform());
            auto* scroll = list->AddComponent<ScrollRect>();
            scroll->content = e.CreateObject("Content", &list->GetTransform())->AddComponent<RectTransform>();
            m->scrollView = scroll;
            m->checkPointNameInputField = e.CreateObject("Name", &panel->GetTransform())->AddComponent<InputField>();
            m->overwrite = e.CreateObject("Overwrite", &panel->GetTransform())->AddComponent<Toggle>();
            // Overwrite starts off, so a plain save is the default and tests turn the switch on
            // when they need it.
            m->overwrite->isOn = false;
            SceneObject* popUp = e.CreateObject("PopUp", &panel->GetTransform());
            // The popup starts hidden, so finding it active later means that a save asked its
            // question.
            popUp->SetActive(false);
            m->dirExistsPopUp = popUp;
            m->yesBtn = e.CreateObject("Yes", &popUp->GetTransform())->AddComponent<Button>();
            m->noBtn = e.CreateObject("No", &popUp->GetTransform())->AddComponent<Button>();
            m->loadableItemTemplate = item;
            panel->SetActive(true);
            return true;
        });
        // Loading runs the callback above. The panel pointer is looked up afterwards because the
        // manager does not exist until then.
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        panel = engine.FindObjectOfType<CheckPointManager>();
        ASSERT_NE(panel, nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.f / 60);
    }
    // The messages on screen now, oldest first.
    std::vector<std::string> Alerts() {
        std::vector<std::string> out;
        for (Alert* a : engine.FindObjectsOfType<Alert>()) out.push_back(a->_alertText->GetText());
        return out;
    }
    // Saves the way a player does, by typing the name and pressing the button, so the name check
    // and the overwrite question are part of what is tested.
    void SaveAs(const std::string& name) {
        panel->checkPointNameInputField->SetText(name);
        panel->saveCheckPointButton->Press();
    }
    // Gives the path of one file inside a profile: "A" and "Train.json" become the profile root
    // followed by /A/Train.json. It joins text without checking that anything exists.
    std::string Profile(const std::string& name, const std::string& file) {
        return CheckPointProfiles::Root() + "/" + name + "/" + file;
    }
    // Reads the profile names from the list itself, in child order, so it shows what the player
    // sees and not what is on disk. Rows marked for destruction are skipped, as they can remain
    // children for a while after the list is rebuilt.
    std::vector<std::string> Rows() {
        std::vector<std::string> names;
        for (Transform* t : panel->scrollView->content->GetTransform().Children())
            if (!t->GetSceneObject().IsDestroying()) names.push_back(t->GetSceneObject().GetComponent<LoadableItem>()->ProfileName());
        return names;
    }

    Engine engine;
    CheckPointManager* panel = nullptr;
};

TEST_F(CheckPoints, NamesThatCouldLeaveTheProfileFolderAreRefused) {
    // The save folder needs a file, otherwise a save that wrongly went through would have nothing
    // to copy and leave no trace.
    WriteText(File("UIManager.json"), "[500]");
    // A folder beside the profiles whose files a climbing name would reach.
    std::string outside = temp_ / "Outside";
    device::CreateFolder(outside);
    WriteText(outside + "/keep.json", "1");
    panel->overwrite->SetIsOn(true);  // overwrite would empty the folder it names
    // The names cover empty, dot, climbing and separator cases. The last one is given its length
    // of 3, because a string built from the bare literal would end at the zero byte and become the
    // valid name "a".
    for (const std::string& name : {std::string(), std::string(".."), std::string("../x"), std::string("a/b"),
                                   std::string("."), std::string("a\\b"), std::string("a\0b", 3)}) {
        // Names the failing case in the test output, in a printable form since one of the names
        // holds a zero byte.
        SCOPED_TRACE(device::PrintableName(name));
        // Returns the previous name's alert to the pool, so the check below sees just the message
        // for the current name.
        for (Alert* a : engine.FindObjectsOfType<Alert>()) AlertManager::Instance()->Return(*a);
        SaveAs(name);
        EXPECT_EQ(Alerts(), std::vector<std::string>{"Invalid Profile Name"});
        // The refusal has to come before the overwrite question, or pressing Yes could still act
        // on a bad name.
        EXPECT_FALSE(panel->dirExistsPopUp->ActiveSelf());
    }
    // The same kind of name is tried again as a plain save, since overwriting and saving are
    // separate routes to the disk.
    panel->overwrite->SetIsOn(false);
    SaveAs("..");
    SaveAs("../Outside");
    EXPECT_EQ(ReadText(outside + "/keep.json"), "1");
    // The file outside is still intact, and nothing was copied in beside it either.
    EXPECT_FALSE(device::FileExists(outside + "/UIManager.json"));
    EXPECT_TRUE(CheckPointProfiles::List().empty());
    EXPECT_FALSE(CheckPointProfiles::Load("..")) << "nothing climbs out on the load side either";
}

TEST_F(CheckPoints, SavingTwiceStopsAtTheFirstFileAndOverwriteAsksFirst) {
    // Two files are saved so that one can later be removed from the save folder while the other
    // changes.
    WriteText(File("Train.json"), "{\"coolDown\": 1}");
    WriteText(File("UIManager.json"), "[500]");
    SaveAs("A");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Profile Saved Successfully"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"A"}) << "listed at once";
    EXPECT_EQ(ReadText(Profile("A", "UIManager.json")), "[500]");
    EXPECT_FALSE(device::FolderExists(Profile("A", CheckPointProfiles::kRootName))) << "profiles hold no profiles";

    WriteText(File("UIManager.json"), "[20]");
    // 200 frames are about 3.3 s. Waiting them out matters because the next check expects no
    // alerts at all.
    Frames(200);  // the first alert has gone
    // The profile already holds these files and overwrite is off, so the copy stops and the
    // profile keeps [500] although the save folder now has [20].
    SaveAs("A");
    EXPECT_TRUE(Alerts().empty()) << "a copy that stopped is no success";
    EXPECT_EQ(ReadText(Profile("A", "UIManager.json")), "[500]");
    EXPECT_EQ(Rows(), std::vector<std::string>{"A"});

    // Overwrite on: a missing name does nothing; an existing one asks, No leaves it.
    panel->overwrite->SetIsOn(true);
    // With overwrite on there is nothing to replace under this name, so no question appears and no
    // profile is created.
    SaveAs("B");
    EXPECT_FALSE(panel->dirExistsPopUp->ActiveSelf());
    EXPECT_FALSE(CheckPointProfiles::Exists("B"));
    SaveAs("A");
    // An assertion that stops the test, because pressing No or Yes means nothing if the popup
    // never opened.
    ASSERT_TRUE(panel->dirExistsPopUp->ActiveSelf());
    panel->noBtn->Press();
    EXPECT_FALSE(panel->dirExistsPopUp->ActiveSelf());
    EXPECT_EQ(ReadText(Profile("A", "UIManager.json")), "[500]");
    // Yes replaces the files and drops those the save folder no longer has.
    device::DeleteFile(File("Train.json"));
    // The save folder now holds UIManager.json with [20] and no Train.json, while the profile
    // still has both files from the first save.
    SaveAs("A");
    // The replacement happens on this press. Until then the profile is untouched, as the No branch
    // above showed.
    panel->yesBtn->Press();
    EXPECT_EQ(ReadText(Profile("A", "UIManager.json")), "[20]");
    EXPECT_FALSE(device::FileExists(Profile("A", "Train.json")));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Profile Saved Successfully"});
    // Each popup's Yes is its own: the earlier answers are removed, so one Yes saves once.
    Frames(200);
    WriteText(File("UIManager.json"), "[7]");
    SaveAs("A");
    panel->yesBtn->Press();
    EXPECT_EQ(ReadText(Profile("A", "UIManager.json")), "[7]");
    // The file would read [7] however many times it was saved, so the number of alerts is what
    // reveals an answer handled more than once.
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(CheckPoints, LoadingMakesTheSaveFolderTheProfile) {
    WriteText(File("UIManager.json"), "[500]");
    WriteText(File("Golden Revolver.json"), "{\"value\": 50}");
    // The profile now holds 500 and 50. The save folder is changed next, so a load that did
    // nothing would be noticed.
    SaveAs("A");
    // Play on: coins spent, an item won, a new record written.
    WriteText(File("UIManager.json"), "[20]");
    WriteText(File("Golden Revolver.json"), "{\"value\": 100}");
    WriteText(File("Train.json"), "{}");
    // Guards the GetChild(0) below, which needs a row to exist.
    ASSERT_EQ(Rows().size(), 1u);
    // Lets the alert from saving disappear, so that the one checked after the load stands alone.
    Frames(200);
    // Presses Load on the row's copy of the button, which covers the wiring from the row to the
    // panel as well as the load itself.
    panel->scrollView->content->GetTransform().GetChild(0)->GetSceneObject().GetComponent<LoadableItem>()->loadButton->Press();
    EXPECT_EQ(ReadText(File("UIManager.json")), "[500]");
    EXPECT_EQ(ReadText(File("Golden Revolver.json")), "{\"value\": 50}");
    EXPECT_FALSE(device::FileExists(File("Train.json"))) << "no record of the later state stays mixed in";
    EXPECT_TRUE(device::FolderExists(CheckPointProfiles::Root())) << "the profiles themselves stay";
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Profile Loaded"});

    // A profile that vanished loads nothing and says so.
    Frames(200);
    device::DeleteFolder(CheckPointProfiles::Root() + "/A");
    // Called directly with the name, as the folder was removed behind the panel's back. A failed
    // load must leave the save folder as it was, so the [500] from the earlier load has to
    // survive.
    panel->LoadProfile("A");
    EXPECT_EQ(ReadText(File("UIManager.json")), "[500]");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Profile Not Loaded"});
}

// The timeline for three files is: the first goes on the press, the other two over two frames, the
// folder on the third frame, the message on the fourth, and the row is gone after the fifth.
TEST_F(CheckPoints, DeletingRemovesOneFilePerFrameThenTheFolderAndItsRow) {
    for (const char* f : {"a.json", "b.json", "c.json"}) WriteText(File(f), "1");
    SaveAs("A");
    SaveAs("B");
    Frames(200);
    // Fixes the order of the rows, so that child 0 is known to be profile A.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));
    panel->scrollView->content->GetTransform().GetChild(0)->GetSceneObject().GetComponent<LoadableItem>()->deleteButton->Press();
    panel->DeleteProfile("A");  // a second press while it runs starts nothing
    // Two of the three files remain. Had the second call started its own deletion, another file
    // would already be missing.
    EXPECT_EQ(device::ListFiles(CheckPointProfiles::Root() + "/A").size(), 2u) << "the first file goes at once";
    Frames(2);
    EXPECT_EQ(device::ListFiles(CheckPointProfiles::Root() + "/A").size(), 0u);
    // The emptied folder outlasts its last file by a frame, which keeps the removal of files and
    // of the folder as separate steps.
    EXPECT_TRUE(device::FolderExists(CheckPointProfiles::Root() + "/A"));
    Frames(1);
    EXPECT_FALSE(device::FolderExists(CheckPointProfiles::Root() + "/A"));
    // The folder has gone but success is not announced until the next frame.
    EXPECT_TRUE(Alerts().empty());
    Frames(1);  // four frames in all for three files
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Profile Deleted"});
    Frames(1);
    // The list and the disk must agree at the end, and the neighbouring profile B must be left
    // alone.
    EXPECT_EQ(Rows(), std::vector<std::string>{"B"});
    EXPECT_EQ(CheckPointProfiles::List(), std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace gulch::test
