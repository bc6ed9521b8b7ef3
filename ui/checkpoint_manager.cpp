/*
 * Drives a panel that saves, lists, loads and deletes named profiles, leaving the file work to
 * CheckPointProfiles and the messages to AlertManager. Awake wires the fixed buttons, while
 * RebuildList makes the rows, whose buttons call back into LoadProfile and DeleteProfile with the
 * row's name. A successful save ends in a rebuild; a deletion removes just its own row. A name in
 * deleting_ is being erased over several frames, and loading or deleting it again is ignored until
 * it leaves the set.
 */
#include "ui/checkpoint_manager.h"

#include "frame/helper.h"
#include "persistence/checkpoint_profiles.h"
#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "ui/alert_manager.h"

namespace gulch {

GULCH_DEFINE(LoadableItem) {
    t.Field("nameText", &LoadableItem::nameText);
    t.Field("loadButton", &LoadableItem::loadButton);
    t.Field("deleteButton", &LoadableItem::deleteButton);
}

GULCH_DEFINE(CheckPointManager) {
    t.Field("saveButton", &CheckPointManager::saveButton);
    t.Field("loadButton", &CheckPointManager::loadButton);
    t.Field("saveCheckPointButton", &CheckPointManager::saveCheckPointButton);
    t.Field("savePanel", &CheckPointManager::savePanel);
    t.Field("loadPanel", &CheckPointManager::loadPanel);
    t.Field("scrollView", &CheckPointManager::scrollView);
    t.Field("checkPointNameInputField", &CheckPointManager::checkPointNameInputField);
    t.Field("loadableItemTemplate", &CheckPointManager::loadableItemTemplate);
    t.Field("overwrite", &CheckPointManager::overwrite);
    t.Field("dirExistsPopUp", &CheckPointManager::dirExistsPopUp);
    t.Field("yesBtn", &CheckPointManager::yesBtn);
    t.Field("noBtn", &CheckPointManager::noBtn);
    // These operations can be called by their quoted names, so renaming a string breaks such
    // callers even though the code still compiles.
    t.Op("ShowSavePanel", &CheckPointManager::ShowSavePanel);
    t.Op("ShowLoadPanel", &CheckPointManager::ShowLoadPanel);
    t.Op("SaveProfile", &CheckPointManager::SaveProfile);
    t.Op("LoadProfile", &CheckPointManager::LoadProfile);
    t.Op("DeleteProfile", &CheckPointManager::DeleteProfile);
    t.Op("RebuildList", &CheckPointManager::RebuildList);
    t.Op("RowCount", &CheckPointManager::RowCount);
}

namespace {

void Notify(const std::string& message, float duration, float delay) {
    if (AlertManager* alerts = AlertManager::Instance()) alerts->Notification(message, duration, delay);
}

void SetShown(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* so = o.Get()) so->SetActive(shown);
}

// The restart lives in the game flow, built above this panel: reached by its declared name.
bool ReloadKeepingFiles() {
    // Each lookup can come up empty: the type, a component of it in the scene, or the operation.
    // Any of these gives false, which LoadProfile turns into a log line. IsA also accepts a type
    // derived from LevelManager.
    const reflect::TypeInfo* type = reflect::TypeInfo::Find("LevelManager");
    if (!type) return false;
    Component* found = nullptr;
    Engine::Get().ForEachComponent(false, [&](Component* c) {
        if (c->Type().IsA(*type)) found = c;
        return found == nullptr;
    });
    const reflect::OpInfo* op = found ? found->Type().FindOp("ReloadKeepingFiles") : nullptr;
    if (!op) return false;
    op->invoke(static_cast<Object*>(found), reflect::Arg{});
    return true;
}

}  // namespace

void LoadableItem::Initialize(std::string cName, std::function<void()> loadAction,
                              std::function<void()> deleteAction) {
    // The name is copied here before the next line moves it into the label. The listeners are
    // added, not replaced, so call this once per row; after a second call one click would run both
    // sets of actions.
    name_ = cName;
    if (Text* label = nameText.Get()) label->SetText(std::move(cName));
    if (Button* b = loadButton.Get()) b->onClick.AddListener(std::move(loadAction));
    if (Button* b = deleteButton.Get()) b->onClick.AddListener(std::move(deleteAction));
}

void CheckPointManager::Awake() {
    Ref<CheckPointManager> self(this);
    // Buttons left unassigned are skipped. The listener holds a Ref instead of a bare pointer, so
    // a click that comes after the manager is gone does nothing.
    auto bind = [&](const Ref<Button>& button, void (CheckPointManager::*action)()) {
        if (Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                if (CheckPointManager* m = self.Get()) (m->*action)();
            });
    };
    bind(saveButton, &CheckPointManager::ShowSavePanel);
    bind(loadButton, &CheckPointManager::ShowLoadPanel);
    bind(saveCheckPointButton, &CheckPointManager::SaveProfile);
    ShowSavePanel();
    CheckPointProfiles::EnsureRoot();
}

// Every opening shows the profiles as they are now (another run may have added some).
void CheckPointManager::OnEnable() { RebuildList(); }

// Closing the panel stops its delete routines; a profile half deleted is listed again and can
// be deleted again.
void CheckPointManager::OnDisable() { deleting_.clear(); }

void CheckPointManager::ShowSavePanel() {
    SetShown(savePanel, true);
    SetShown(loadPanel, false);
}

void CheckPointManager::ShowLoadPanel() {
    SetShown(loadPanel, true);
    SetShown(savePanel, false);
}

void CheckPointManager::RebuildList() {
    RectTransform* content = scrollView ? scrollView->content.Get() : nullptr;
    if (!content) return;
    Engine& engine = Engine::Get();
    Transform& parent = content->GetTransform();
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once. Every child of the content goes, so the row template must live elsewhere. Without a
    // template the list stays empty.
    for (int i = parent.ChildCount() - 1; i >= 0; --i) engine.Destroy(&parent.GetChild(i)->GetSceneObject());
    LoadableItem* templ = loadableItemTemplate.Get();
    if (!templ) return;
    Ref<CheckPointManager> self(this);
    for (const std::string& name : CheckPointProfiles::List()) {
        SceneObject* copy = engine.Instantiate(templ->GetSceneObject(), &parent);
        auto* row = copy ? copy->GetComponent<LoadableItem>() : nullptr;
        if (!row) continue;
        copy->SetName(name);
        // Both actions capture the name by value, since the loop's reference ends long before a
        // click.
        row->Initialize(
            name,
            [self, name] {
                if (CheckPointManager* m = self.Get()) m->LoadProfile(name);
            },
            [self, name] {
                if (CheckPointManager* m = self.Get()) m->DeleteProfile(name);
            });
    }
}

int CheckPointManager::RowCount() const {
    RectTransform* content = scrollView ? scrollView->content.Get() : nullptr;
    if (!content) return 0;
    int rows = 0;
    // A destroyed row can still be among the children for a while: right after a rebuild from 3
    // profiles to 4 there may be 7 children, of which 4 count.
    for (Transform* child : content->GetTransform().Children())
        if (!child->GetSceneObject().IsDestroying()) ++rows;
    return rows;
}

void CheckPointManager::SaveProfile() {
    // An unassigned input field gives an empty name, which is refused below like an empty text.
    std::string name = checkPointNameInputField ? checkPointNameInputField->GetText() : std::string();
    if (const char* why = CheckPointProfiles::RefusedNameReason(name)) {
        log::Warning("CheckPoints: refused profile name '{}': {}", device::PrintableName(name), why);
        Notify(kInvalidName, 2.f, 1.f);
        return;
    }
    bool exists = CheckPointProfiles::Exists(name);
    // A missing toggle counts as switched off. In this mode SaveNew decides whether the name is
    // free; when it returns false, no alert is shown and the list stays as it was.
    if (!overwrite || !overwrite->IsOn()) {
        // A name taken already stops the copy at its first file: nothing is replaced.
        if (!CheckPointProfiles::SaveNew(name)) return;
        Notify(kSaved, 2.f, 1.f);
        RebuildList();
        return;
    }
    if (!exists) return;  // overwrite mode only replaces profiles that exist
    Ref<CheckPointManager> self(this);
    // The name is fixed when the popup opens, so typing in the field while it is up does not
    // change which profile a Yes replaces.
    ShowPopUp([self, name] {
        CheckPointManager* m = self.Get();
        if (!m || !CheckPointProfiles::Overwrite(name)) return;
        Notify(kSaved, 2.f, 1.f);
        m->RebuildList();
    });
}

void CheckPointManager::ShowPopUp(std::function<void()> yesAnswer) {
    if (Button* yes = yesBtn.Get()) {
        // The popup is shared by all overwrites. Without clearing, a Yes for profile B would also
        // run the action left over from an earlier question about profile A.
        yes->onClick.RemoveAllListeners();
        yes->onClick.AddListener(std::move(yesAnswer));
    }
    if (Button* no = noBtn.Get()) {
        no->onClick.RemoveAllListeners();
        Ref<SceneObject> popUp = dirExistsPopUp;
        no->onClick.AddListener([popUp] { SetShown(popUp, false); });
    }
    SetShown(dirExistsPopUp, true);
}

void CheckPointManager::LoadProfile(std::string profileName) {
    // A profile that is being deleted may have lost some of its files already, so it must not
    // become the save folder.
    if (deleting_.count(profileName)) return;
    if (!CheckPointProfiles::Load(profileName)) {
        Notify(kNotLoaded, 2.f, 1.f);
        return;
    }
    // The alert comes before the restart is tried, so it also appears when no LevelManager is
    // found.
    Notify(kLoaded, 1.f, 0.5f);
    if (!ReloadKeepingFiles()) log::Error("CheckPoints: no LevelManager to restart the level; the profile is read at the next start");
}

void CheckPointManager::DeleteProfile(std::string profileName) {
    if (deleting_.count(profileName) || !CheckPointProfiles::Exists(profileName)) return;
    // Stays empty when no live row carries the name, for instance on a call by name with no list;
    // the files are deleted all the same.
    Ref<LoadableItem> row;
    if (RectTransform* content = scrollView ? scrollView->content.Get() : nullptr)
        for (Transform* child : content->GetTransform().Children())
            if (auto* item = child->GetSceneObject().GetComponent<LoadableItem>();
                item && item->ProfileName() == profileName && !child->GetSceneObject().IsDestroying())
                row = item;
    // The name must enter the set before the next line moves it away. It also has to be there
    // before the routine starts: one that failed in its first step would erase the name too early,
    // and the profile would then stay locked.
    deleting_.insert(profileName);
    StartRoutine(DeleteRoutine(std::move(profileName), row));
}

// Both parameters are taken by value because the coroutine outlives the call that starts it. The
// row is a Ref since a rebuild may destroy it between two frames; the final step then finds
// nothing to remove.
Routine CheckPointManager::DeleteRoutine(std::string profileName, Ref<LoadableItem> row) {
    // One file per frame, then the folder, so a large profile never stalls a frame.
    for (;;) {
        CheckPointProfiles::DeleteStep step = CheckPointProfiles::DeleteOne(profileName);
        if (step == CheckPointProfiles::DeleteStep::Done || step == CheckPointProfiles::DeleteStep::Failed) {
            if (step == CheckPointProfiles::DeleteStep::Failed)
                log::Error("CheckPoints: profile '{}' could not be deleted completely", profileName);
            deleting_.erase(profileName);
            co_return;
        }
        co_await NextFrame{};
        // Only the Folder step leads on to the alert and the removal of the row. Done and Failed
        // have ended the routine above, and other results go round for the next file.
        if (step == CheckPointProfiles::DeleteStep::Folder) break;
    }
    deleting_.erase(profileName);
    Notify(kDeleted, 1.f, 0.5f);
    if (LoadableItem* r = row.Get()) Engine::Get().Destroy(&r->GetSceneObject());
}

}  // namespace gulch
