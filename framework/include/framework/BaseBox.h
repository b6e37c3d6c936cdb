#pragma once
// The pooled list box: BaseBox<TItem, TData> shows one view (a BaseItem<TData>) per record of
// its data list, reusing pooled views across repaints, then asks the layout components of its
// container to re-lay it out. Records are shared objects and are matched by identity; a null
// record gets a fresh view and no map entry. The pool never shrinks: views beyond the record
// count stay hidden.

#include <any>
#include <cstddef>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/UIGrid.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RecyclableScrollList.h"

namespace VexaEngine::UI {

// An editor-bindable event with one argument of any type: a record (std::shared_ptr<TData>) or
// a view (Ref<BaseItem<TData>>).
class VortaEventObject : public Platform::Event<const std::any&> {};
// The box's event lists are handed to its views, which then share them.
using VortaEventList = std::shared_ptr<std::vector<VortaEventObject>>;

template <class TData>
class BaseItem : public Platform::Behaviour, public Platform::IRecyclableScrollCell {
public:
    using Record = std::shared_ptr<TData>;

    VortaEventList onDataAction = std::make_shared<std::vector<VortaEventObject>>();
    VortaEventList onItemAction = std::make_shared<std::vector<VortaEventObject>>();
    Platform::Ref<Platform::Transform> parentBox;
    bool Using = false;
    bool Dirty = false;
    int Index = 0;

    const Record& Data() const { return _data; }
    void SetData(Record record) { setData(std::move(record)); }

    virtual void InitCell() {}
    virtual void setData(Record record) { _data = std::move(record); }
    virtual void executeFirst() { executeIndex(0); }
    // Activates the view's object; the flag is not used here.
    virtual void show(bool /*immediately*/) { GetGameObject().SetActive(true); }
    virtual void hide() { GetGameObject().SetActive(false); }
    virtual void InitCell(const Record& /*record*/, Platform::Ref<Platform::Component> /*owner*/) {}

    // Entry i of onDataAction with the record, then entry i of onItemAction with the view.
    void executeIndex(std::size_t i) {
        // Copies: a listener may rebind the lists.
        const VortaEventList data = onDataAction;
        const VortaEventList item = onItemAction;
        if (data && i < data->size()) (*data)[i].Invoke(std::any(_data));
        if (item && i < item->size()) (*item)[i].Invoke(std::any(Platform::Ref<BaseItem>(this)));
    }
    void executeSecond() { executeIndex(1); }

protected:
    BaseItem() = default;
    BaseItem(const BaseItem&) = default;

    Record _data;
};

template <class TItem, class TData>
class BaseBox : public Platform::Behaviour {
    static_assert(std::is_base_of_v<BaseItem<TData>, TItem>);

public:
    using Record = std::shared_ptr<TData>;

    Platform::Ref<Platform::GameObject> attachMent;  // container of the views and of their layout
    Platform::Ref<TItem> itemTemplate;               // copied for each new view
    bool findExistData = false;  // reuse the view that already shows the same record
    VortaEventList onDataAction = std::make_shared<std::vector<VortaEventObject>>();
    VortaEventList onItemClick = std::make_shared<std::vector<VortaEventObject>>();

    // The views of the last repaint, by record.
    std::map<Record, Platform::Ref<TItem>> Item;

    BaseBox() = default;
    BaseBox(const BaseBox&) = default;

    void Awake() override {
        if (!_infos.empty()) return;
        DeactivateActiveViews();
    }

    const std::vector<Record>& DataSource() const { return _infos; }
    // Stores the list and repaints; coming from an empty list, every shown view is hidden first.
    virtual void SetDataSource(std::vector<Record> infos) {
        if (_infos.empty()) DeactivateActiveViews();
        _infos = std::move(infos);
        repaint();
    }

    const std::vector<Platform::Ref<TItem>>& Items() const { return items; }
    std::vector<Platform::Ref<TItem>> GetItemsActive() const {
        std::vector<Platform::Ref<TItem>> out;
        for (const auto& view : items) {
            if (view && view->GetGameObject().activeSelf()) out.push_back(view);
        }
        return out;
    }

    virtual void setDataItem(const Record& record, TItem& view) {
        view.parentBox = GetGameObject().transformRef();
        view.SetData(record);
    }
    virtual void showNewItem(TItem& /*view*/) {}
    virtual bool isItemEffect() const { return false; }

    // Re-runs every layout component of the container, in component order.
    virtual void resortItem() {
        if (!attachMent) return;
        std::vector<Platform::Ref<Platform::Component>> layouts;
        for (std::size_t i = 0; i < attachMent->ComponentCount(); ++i) {
            Platform::Component* c = attachMent->ComponentAt(i);
            if (c && !c->IsDestroyRequested() && dynamic_cast<ILayoutGroup*>(c)) layouts.emplace_back(c);
        }
        for (const auto& layout : layouts) {
            if (auto* group = dynamic_cast<ILayoutGroup*>(layout.Get())) group->Reposition();
        }
    }

    void repaint() {
        Item.clear();
        for (const auto& view : std::vector<Platform::Ref<TItem>>(items)) {
            if (!view) continue;
            view->Dirty = !view->Using;
            view->Using = false;
            view->hide();
        }
        const std::vector<Record> records = _infos;
        if (findExistData) {
            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                if (!*it) continue;
                if (auto view = obtainItemExistData(*it)) view->Using = true;
            }
        }
        for (std::size_t i = 0; i < records.size(); ++i) {
            const Record& record = records[i];
            Platform::Ref<TItem> view;
            if (record && findExistData) view = obtainItemExistData(record);
            if (view) {
                Item[record] = view;
                view->Index = static_cast<int>(i);
                setDataItem(record, *view);
                HandLists(*view);
            } else {
                view = obtainItemNewData(record, static_cast<int>(i));
                if (!view) continue;  // no template to copy: logged there
                if (record) Item[record] = view;
            }
            view->show(!isItemEffect());
            view->Using = true;
        }
        if (attachMent) resortItem();
    }

protected:
    // The first pooled view showing this very record; it is marked in use.
    Platform::Ref<TItem> obtainItemExistData(const Record& record) {
        for (const auto& view : items) {
            if (!view || view->Data() != record) continue;
            view->Using = true;
            if (view->Dirty) showNewItem(*view);
            return view;
        }
        return {};
    }

    // The first pooled view not in use, or a new copy of the template appended to the pool.
    Platform::Ref<TItem> obtainItemNewData(const Record& record, int index) {
        for (const auto& view : items) {
            if (!view || view->Using) continue;
            view->Index = index;
            view->Dirty = true;
            setDataItem(record, *view);
            HandLists(*view);
            showNewItem(*view);
            return view;
        }
        if (!itemTemplate) {
            Platform::Debug::LogError("BaseBox on \"" + name() + "\": no item template; the record gets no view");
            return {};
        }
        Platform::Ref<Platform::Transform> parent = attachMent ? attachMent->transformRef() : Platform::Ref<Platform::Transform>();
        Platform::Ref<TItem> view = Platform::Instantiate(itemTemplate, parent);
        if (!view) return {};
        view->Dirty = true;
        view->Index = index;
        setDataItem(record, *view);
        showNewItem(*view);
        HandLists(*view);
        items.push_back(view);
        return view;
    }

    std::vector<Record> _infos;
    std::vector<Platform::Ref<TItem>> items;

private:
    void HandLists(TItem& view) const {
        view.onDataAction = onDataAction;
        view.onItemAction = onItemClick;
    }
    void DeactivateActiveViews() {
        for (const auto& view : items) {
            if (view && view->GetGameObject().activeSelf()) view->GetGameObject().SetActive(false);
        }
    }
};

}  // namespace VexaEngine::UI
