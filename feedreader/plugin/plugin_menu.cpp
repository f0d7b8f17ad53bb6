/*
 * Hands out one constant XML text that lays out menus; it parses nothing, handles no command and
 * keeps no state. Labels, ids and icon names stand in the text as plain attributes. The values of
 * insertbefore and insertafter are ids of other entries, so an id is also a key for placement:
 * renaming one means following it through those attributes as well.
 */
#include "feedreader/plugin/plugin_menu.h"

// The pointer leads to a string literal: it stays valid for the whole run, must not be freed, and
// can be read from several threads at once.
const char* BuiltInMenuXml()
{
    // The raw literal lets the attribute quotes stand without backslashes, but XML's own escapes
    // are still needed: "&amp;File" is read by an XML parser as "&File", and a bare ampersand
    // would make the document ill-formed. The plus sign in "+news_new_group" is part of the id and
    // sets the submenu apart from its item "news_new_group"; "+news_filter_editor" and
    // "news_filter_editor" differ in the same way.
    return R"(<menu id="IDR_XML_MENU">
  <menu label="&amp;File" id="sys_file">
    <menu label="&amp;New" id="+news_new_group" insertbefore="sys_hide" icon="IDI_ADDNEW">
      <item label="New Group" id="news_new_group"/>
      <item label="New Channel" id="news_new_channel"/>
      <item label="New Folder" id="news_new_folder"/>
    </menu>
    <item/>
    <item label="&amp;Import Channels" id="news_import" icon="IDI_IMPORT"/>
    <item label="&amp;Export Channels" id="news_export" icon="IDI_EXPORT"/>
    <item/>
    <item label="&amp;Repair Database" id="news_repair"/>
    <item/>
  </menu>
  <menu label="&amp;Edit" id="news_edit" insertafter="sys_file">
    <menu label="&amp;Mark" id="news_mark">
      <item label="Mark News Items as Read" id="news_mark_item_read"/>
      <item label="Mark News Items as Unread" id="news_mark_item_unread"/>
      <item/>
      <item label="Mark News Items as Archived" id="news_mark_item_archived"/>
      <item label="Mark News Items as Unarchived" id="news_mark_item_unarchived"/>
      <item/>
      <item label="Mark News Items as Important" id="news_mark_item_important"/>
      <item label="Mark News Items as Unimportant" id="news_mark_item_unimportant"/>
    </menu>
    <menu label="&amp;Delete" id="news_delete">
      <item label="Delete News Items" id="news_delete_item"/>
      <item label="Delete News Group/Channel" id="news_delete_channel"/>
    </menu>
    <item/>
    <item label="Select &amp;All" id="news_select_all"/>
    <item/>
    <item label="&amp;Find" id="news_find" icon="IDI_FIND"/>
  </menu>
  <menu label="&amp;View" id="sys_view">
    <menu label="Toolbars" id="sys_toolbars">
      <item label="Customize..." id="news_toolbar_customise" insertafter="sys_lock_toolbars"/>
    </menu>
    <item insertafter="sys_tabpanel"/>
    <menu label="Reading Pa&amp;ne" id="news_reading_pane">
      <item label="&amp;Right" id="news_reading_pane_right"/>
      <item label="&amp;Bottom" id="news_reading_pane_bottom"/>
      <item/>
      <item label="&amp;Full View" id="news_reading_pane_fullsize"/>
    </menu>
    <item label="Auto &amp;Preview" id="news_auto_preview"/>
    <item label="Auto &amp;Navigate" id="news_auto_navigate"/>
    <item/>
    <item label="&amp;Headlines" id="news_headlines"/>
    <item label="&amp;Newspaper" id="news_newspaper"/>
  </menu>
  <menu label="&amp;Tools" id="sys_tools">
    <item label="&amp;Tidewell Options..." id="news_browser_options" insertafter="sys_browser_options"/>
    <item/>
    <menu label="&amp;News Watch" id="+news_filter_editor" icon="IDI_WATCH">
      <item label="&amp;Customize..." id="news_filter_editor"/>
      <item/>
      <item label="&amp;Run" id="news_filter_execute"/>
    </menu>
  </menu>
  <menu label="&amp;Window" id="news_window" insertafter="sys_tools">
    <item label="&amp;Close" id="news_window_close"/>
    <item label="Close &amp;All" id="news_window_closeall"/>
    <item/>
    <list id="news_window_list"/>
  </menu>
</menu>
)";
}
