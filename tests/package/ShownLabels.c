/* A GTK 3 module (GTK_MODULES=<this file>) that writes down what a program's
 * windows show: once its first window has been on the screen for a moment,
 * the title of each window on the screen and the text of each label in it,
 * one line each, into the file $KLEM_SHOWN_LABELS:
 *
 *   window<TAB><title>
 *   button<TAB><text>     a label on a button (mnemonic underscores removed)
 *   label<TAB><text>      any other label
 *
 * It reads the widgets GTK draws, so it sees the words the toolkit shows,
 * whichever catalogue they came from. The system it runs in has GTK's library
 * but not its headers: the few functions it calls are declared here, and found
 * in the GTK the program has loaded. */
#include <stdio.h>
#include <stdlib.h>

typedef unsigned long GType;
typedef int gboolean;
typedef struct GList
{
    void* data;
    struct GList* next;
    struct GList* prev;
} GList;
typedef void (*GtkCallback)(void* widget, void* data);
typedef gboolean (*GSourceFunc)(void* data);

GType gtk_window_get_type(void);
GType gtk_container_get_type(void);
GType gtk_label_get_type(void);
GType gtk_button_get_type(void);
gboolean g_type_check_instance_is_a(void* instance, GType type);
GList* gtk_window_list_toplevels(void);
void g_list_free(GList* list);
gboolean gtk_widget_get_mapped(void* widget);
void* gtk_widget_get_parent(void* widget);
const char* gtk_window_get_title(void* window);
const char* gtk_label_get_text(void* label);
void gtk_container_forall(void* container, GtkCallback callback, void* data);
unsigned g_timeout_add(unsigned milliseconds, GSourceFunc function, void* data);

static int IsA(void* widget, GType type)
{
    return g_type_check_instance_is_a(widget, type);
}

static int InsideButton(void* widget)
{
    for (void* parent = gtk_widget_get_parent(widget); parent; parent = gtk_widget_get_parent(parent))
        if (IsA(parent, gtk_button_get_type()))
            return 1;
    return 0;
}

static void WriteWidget(void* widget, void* file)
{
    if (!gtk_widget_get_mapped(widget))
        return;
    if (IsA(widget, gtk_label_get_type()))
    {
        const char* const text = gtk_label_get_text(widget);
        if (text && *text)
            fprintf(file, "%s\t%s\n", InsideButton(widget) ? "button" : "label", text);
    }
    if (IsA(widget, gtk_container_get_type()))
        gtk_container_forall(widget, WriteWidget, file);
}

/* Written once the first window has been mapped for this many checks: the
 * pages of a wizard are filled in after it first appears. */
enum
{
    CheckMilliseconds = 250,
    SettledChecks = 6
};

static gboolean Check(void* unused)
{
    (void)unused;
    static int mappedChecks = 0;
    GList* const windows = gtk_window_list_toplevels();
    int mapped = 0;
    for (GList* window = windows; window; window = window->next)
        mapped |= gtk_widget_get_mapped(window->data);
    if (mapped)
        ++mappedChecks;
    if (mappedChecks < SettledChecks)
    {
        g_list_free(windows);
        return 1;
    }
    const char* const path = getenv("KLEM_SHOWN_LABELS");
    char partial[4096];
    snprintf(partial, sizeof partial, "%s.partial", path);
    FILE* const file = fopen(partial, "w");
    if (file)
    {
        for (GList* window = windows; window; window = window->next)
        {
            if (!gtk_widget_get_mapped(window->data))
                continue;
            const char* const title = gtk_window_get_title(window->data);
            fprintf(file, "window\t%s\n", title ? title : "");
            gtk_container_forall(window->data, WriteWidget, file);
        }
        /* Complete when it appears under its name. */
        if (fclose(file) == 0)
            rename(partial, path);
    }
    g_list_free(windows);
    return 0;
}

void gtk_module_init(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    if (getenv("KLEM_SHOWN_LABELS"))
        g_timeout_add(CheckMilliseconds, Check, NULL);
}
