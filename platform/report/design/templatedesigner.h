// The designer control of the report designer window: it takes a report object, shows its
// template as a tree of sections, boxes, the detail grid, its groups and total, edits the
// selected part in a property panel, and shows the result in a live preview. Edits stay in the
// designer until post() commits them into the report object.
#pragma once

#include "platform/report/reporttemplate.h"

#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {
class Report;
}

namespace report::design {

class DesignPreview;
class PropertyForm;

class TemplateDesigner : public QWidget
{
    Q_OBJECT
public:
    // What a tree item stands for. Sections are numbered as sectionRef() numbers them.
    struct Node
    {
        enum Kind { Report, Section, Box, Grid, Group, Total };
        Kind kind = Report;
        int section = -1;
        int index = -1;
        bool operator==(const Node &) const = default;
    };
    enum SectionId { ReportHeader, PageHeader, PageFooter, ReportFooter };

    explicit TemplateDesigner(QWidget *parent = nullptr);
    ~TemplateDesigner() override;

    void setReport(report::Report *report);
    report::Report *report() const { return m_report; }
    // Shows the report object's template afresh; edits not posted are dropped.
    void reload();
    // Commits the edits into the report object.
    void post();
    bool isModified() const { return m_modified; }
    const report::ReportTemplate &currentTemplate() const { return m_template; }

    // Selects a part of the template, as a click in the tree does.
    void select(const Node &node);
    Node selected() const { return m_node; }

    // A widget shown at the start of the designer's tool bar (the window's own buttons).
    void setLeadingWidget(QWidget *widget);

    DesignPreview *preview() const { return m_preview; }
    // Lays the preview out now instead of after the pause that follows an edit.
    void refreshPreview();

signals:
    void edited();

private:
    report::Section &sectionRef(int section);
    report::Box &boxRef(int section, int index);

    void buildTree();
    void updateTreeLabels();
    void treeSelectionChanged();
    void showProperties();
    void showPropertiesLater();
    void touched();

    void addBox(report::BoxKind kind);
    void copyBox();
    void addGroup();
    void deleteSelected();
    void moveSelected(int delta);
    void updateActions();

    void reportPage(PropertyForm *form);
    void sectionPage(PropertyForm *form);
    void boxPage(PropertyForm *form);
    void gridPage(PropertyForm *form);
    void groupPage(PropertyForm *form);
    void totalPage(PropertyForm *form);
    void gridRowEditors(PropertyForm *form, const QString &stem,
                        std::function<report::GridRow &()> row, bool withCells);

    QString uniqueBoxName(report::BoxKind kind) const;
    QStringList fieldNames() const;
    QStringList sourceNames(report::BoxKind kind) const;
    QStringList columnNames() const;
    void renameCellColumn(const QString &from, const QString &to);
    void ensureField(const QString &name);

    report::Report *m_report = nullptr;
    report::ReportTemplate m_template;
    Node m_node;
    bool m_modified = false;
    bool m_building = false;

    QHBoxLayout *m_toolRow;
    QToolButton *m_addBox;
    QToolButton *m_copy;
    QToolButton *m_delete;
    QToolButton *m_up;
    QToolButton *m_down;
    QTreeWidget *m_tree;
    QScrollArea *m_panel;
    DesignPreview *m_preview;
    QTimer *m_previewTimer;
};

} // namespace report::design
