// The page's `Pontis`, generated from the export tables and docs/api by
// pontis_reference; edit those, not this file.

declare namespace Pontis {
    /** An event the shell dispatches; its payload is `data`. */
    interface PageEvent<T> extends Event {
        readonly data: T;
    }

    /** Options of a notification (`Pontis.notify`, `Pontis.Notify.notify`). */
    interface NotificationOptions {
        /** "sheet" shows a message dialog on the window instead of a desktop notification. */
        type?: string;
        /** Identifier for closing it later; one is made when absent. */
        id?: string;
        title?: string;
        content?: string;
        subtitle?: string;
        /** Absent or true: the desktop's notification sound; false: silent. */
        sound?: boolean;
    }

    /** One posted notification, as `Pontis.notifications` lists it. */
    interface NotificationRecord {
        id: string;
        title: string;
        sentOn: Date;
    }

    /** One entry of a context menu. Other keys are handed back when the entry is chosen. */
    interface ContextMenuEntry {
        title?: string;
        /** When the key is present, whatever its value, the entry is a separator. */
        separator?: unknown;
        disabled?: boolean;
        checked?: boolean;
        submenu?: ContextMenuEntry[];
        [key: string]: unknown;
    }

    /** Where a context menu opens, in points from the window's edges. */
    interface ContextMenuLocation {
        left?: number;
        right?: number;
        top?: number;
        bottom?: number;
    }

    /** The page and frame of a pop-up window. */
    interface PopupOptions {
        /** A file of the bundle's resources (relative), or a URL. */
        url: string;
        width?: number;
        height?: number;
        left?: number;
        bottom?: number;
    }

    /** Options of `Menu.addItem`. */
    interface MenuItemOptions {
        label?: string;
        /** Key equivalent, e.g. "cmd+shift+n" (Ctrl stands for Command), "f5". */
        keys?: string;
        /** Insert at this index; at the end when absent or out of range. */
        index?: number;
    }

    /** Options of `StatusItem.create`. */
    interface StatusItemOptions {
        title?: string;
        titleFontSize?: number;
        /** Image files, relative to the bundle's resources. */
        image?: string;
        alternateImage?: string;
        onClick?: () => void;
    }

    /** What a finished program left. */
    interface TaskResult {
        /** Exit status, or the number of the signal that ended it. */
        status: number;
        /** The captured output when `pipeOutput` is true. */
        stdOut?: string | FileHandle;
        stdIn?: FileHandle;
        stdErr?: FileHandle;
    }

    /** Options of `Dialog.openDialog`. */
    interface OpenDialogOptions {
        files?: boolean;
        directories?: boolean;
        multiple?: boolean;
        title?: string;
        /** Allowed name extensions, e.g. ["png", "jpg"]. */
        allowedTypes?: string[];
        callback?: (paths: string[]) => void;
    }

    /** Options of `Dialog.saveDialog`. */
    interface SaveDialogOptions {
        title?: string;
        prompt?: string;
        message?: string;
        filename?: string;
        directory?: string;
        createDirs?: boolean;
        allowedTypes?: string[];
        callback?: (result: SaveDialogResult) => void;
    }

    interface SaveDialogResult {
        directory: string;
        filePath: string;
        filename: string;
    }

    /** The global `Pontis` itself: application-wide operations, the standard folders, the idle time, the latest drop and the deployment's credentials. `Pontis.Window`, `Pontis.Menu` and the configured commands hang under it. */
    interface App {
        /** Quits the shell. */
        terminate(): void;
        /** Brings the application's window to the front and gives it the keyboard. */
        activate(): void;
        /** Hides the application's windows (they are minimised). */
        hide(): void;
        /** Shows the application's windows again after `hide()`. */
        unhide(): void;
        /** Plays the desktop's alert sound. */
        beep(): void;
        /** Asks the desktop for the user's attention (the window's urgency hint) until the window is activated. */
        bounce(): void;
        /** Posts a desktop notification (or, with `type: "sheet"`, shows a message dialog on the window) and adds a record of it to `notifications`. Options of the wrong kind are read as absent. */
        notify(options: NotificationOptions): void;
        /** Withdraws the notification with this identifier and drops its record; `"*"` withdraws all. An unknown identifier does nothing. */
        closeNotification(id: string | null): void;
        /** Asks the shell's update check to look for a newer version of the app now; without an update feed for the app it does nothing. */
        checkForUpdates(): void;
        /** Replaces the web view's user-agent text for the requests that follow. A missing or null text does nothing. */
        setUserAgent(text: string | null): void;
        /** Opens the URL with the user's default application for it, as given (no escaping, no added scheme). With `inBg` true the shell stays in front. A text that is not a URL opens nothing. */
        openURL(url: string | null, inBg?: boolean): void;
        /** Starts another application by its desktop name (the desktop entry's name, e.g. "org.gnome.Calculator" or "firefox"). An unknown name does nothing. */
        launch(name: string | null): void;
        /** Seconds since the user's last keyboard or pointer input, computed at each read. */
        readonly idleTime: number;
        /** The bundle's folder. */
        readonly applicationPath: string;
        /** The bundle's `resources/` folder. */
        readonly resourcePath: string;
        /** The user's documents folder (XDG `DOCUMENTS`). */
        readonly documentsPath: string;
        /** The user's downloads folder (XDG `DOWNLOAD`). */
        readonly downloadsPath: string;
        /** The application's data folder under `$XDG_DATA_HOME`. */
        readonly libraryPath: string;
        /** The user's home folder. */
        readonly homePath: string;
        /** The folder for temporary files (`$TMPDIR`, else /tmp). */
        readonly tempPath: string;
        /** The service key of the deployment (info.json `consumerKey`), or an empty string. */
        readonly consumerKey: string;
        /** The service secret of the deployment (info.json `consumerSecret`), or an empty string. */
        readonly consumerSecret: string;
        /** The user preference `debugSync` (a plain key, not one the page's Defaults set), read once at start; false when absent. */
        readonly debugSync: boolean;
        /** The paths of the files of the latest drop onto the page; undefined before the first drop. */
        readonly droppedFiles: string[] | undefined;
        /** The notifications posted through `notify` and not yet closed, oldest first. */
        readonly notifications: NotificationRecord[];
    }

    /** `Pontis.Window`: the window that shows the page. Coordinates are points with the origin at the bottom-left of the primary screen and y upward; frames include the title area. Numbers are taken as integers (fraction dropped, numeric strings read, missing values count as 0). */
    interface Window {
        /** Puts the window's bottom-left corner at (x, y); the size stays. */
        move(x: number | string, y: number | string): void;
        /** Gives the window this size, animated. With `fromCenter` true the centre stays; otherwise the top edge stays and the window grows right and down. The size is kept within the window's limits. */
        resize(width: number | string, height: number | string, fromCenter?: boolean): void;
        /** Minimises the window. */
        minimize(): void;
        /** Saves the frame for `restore()` and fills the screen's work area. */
        maximize(): void;
        /** Puts back the frame saved by the last `maximize()`; before any `maximize()` it does nothing. */
        restore(): void;
        /** Enters or leaves full screen ("enter-fullscreen" and "leave-fullscreen" follow). */
        toggleFullscreen(): void;
        /** Lets the user resize and maximise the window again. */
        enableResize(): void;
        /** Keeps the user from resizing or maximising the window. */
        disableResize(): void;
        /** Sets the window's title. */
        title(text: string | null): void;
        /** Writes the text to the log as it is (a `%` in it stays as written). */
        NSLog(text: string | null): void;
        /** The window's left edge when the page's namespace was made; it does not follow later moves. */
        readonly x: number;
        /** The window's bottom edge when the page's namespace was made. */
        readonly y: number;
        /** True after `maximize()` has filled the screen's visible area, false again after `restore()`. It is the page's own record: the window's zoom button and the window manager do not change it. */
        readonly isMaximized: boolean;
        /** True while the window is in full screen: from "enter-fullscreen" until it starts to leave (during the "leave-fullscreen" event it is false already). Read from the window each time, so it follows the user and the window manager too. */
        readonly isFullscreen: boolean;
        /** Opens the web inspector when the run has it (`--inspector`); otherwise nothing. */
        showInspector(): void;
        /** Hides the translucent sidebar behind the page's left edge and keeps it hidden. */
        hideSidebar(): void;
        /** Shows the sidebar while the window is wider than 900 points (and from then on whenever it is). */
        showSidebar(): void;
        /** Sets the sidebar's width in points. */
        setSidebarWidth(width: number | string): void;
        /** "day" gives the sidebar its light look, "night" its dark look; any other text changes nothing. */
        setSidebarColor(name: string | null): void;
        /** Opens the print dialog for the page laid out as a 565-point column; when it closes the layout comes back and the shell calls `app.ui.toggleTransclusentSidebar()`. */
        print(): void;
        /** Shows a menu built from `items` at the location (or at the pointer). The shell calls `app.native.clickedContextMenu()` when it closes and `app.native.clickedContextMenu(json)` with the chosen entry's JSON text. Items that are not an array show nothing. */
        showContextMenu(items: ContextMenuEntry[], location?: ContextMenuLocation): void;
        /** Opens the pop-up window on `options.url` at the given frame (not resizable). While it is open, a second call only brings it forward. */
        open(options: PopupOptions): void;
        /** Closes the pop-up window this page opened, if any. */
        close(ignored?: unknown): void;
        /** Does nothing; kept for pages that call it. */
        resizePopup(width: unknown, height: unknown): void;
    }

    interface MenuConstructor {
        /** The key character of a key-equivalent text ("cmd+s" gives "s"), or an empty string. */
        getKeyFromString(keys: string | null): string;
    }

    /** A native menu. `Pontis.Menu` is the application's main menu (opened from the ☰ button or F10); `create` makes free-standing menus, for instance for the status item, and an item's `submenu` reaches the menus below. */
    interface Menu {
        readonly constructor: MenuConstructor;
        /** A new, empty menu not attached anywhere. Only the type "statusbar" means something: items added to it get their keys in the status menu's form. */
        create(title: string | null, type: string | null): Menu | undefined;
        /** Adds an item and answers it; the callback runs when the user chooses the item. Options that are not an object give an item without label. An item added to the main menu itself (`Pontis.Menu`) is a menu title with an empty `submenu`, as in a menu bar: put the items to choose, and their key equivalents, in that submenu. */
        addItem(options: MenuItemOptions, callback?: (this: MenuItem) => void): MenuItem | undefined;
        /** Adds a separator line and answers this menu, so calls chain. */
        addSeparator(): Menu | undefined;
        /** The item at this index or with this title; undefined when there is none. */
        getItem(key: number | string): MenuItem | undefined;
        /** Sets the menu's title (shown where the menu is a submenu). */
        setLabel(text: string | null): void;
        /** The type given to `create`, or null for menus the shell made. */
        readonly type: string | null;
        /** The menu's items, in menu order, as they were when this object was made. */
        readonly menuItems: MenuItem[];
    }

    /** `Pontis.StatusItem`: an item in the desktop's status area (a StatusNotifierItem where a panel watches for one, a tray icon otherwise). A click dispatches "statusItemClick" and calls `onClick`. */
    interface StatusItem {
        /** Puts the item into the status area with its title, image and click function; a second call replaces the first item's settings. */
        create(options: StatusItemOptions): void;
        /** The menu shown when the item is activated; assign a `Menu` (from `Pontis.Menu.create`). */
        menu: Menu | undefined;
        /** The item's text label; assigning sets it. */
        title: string | null;
    }

    /** `Pontis.Dock`: the badge of the application, shown as a count or text on its launcher where the desktop supports it (Unity launcher entry) and in the window's title otherwise. */
    interface Dock {
        /** Shows `text` as the badge, replacing any earlier one; an empty or missing text removes it. */
        addBadge(text: string | null): void;
        /** Removes the badge. */
        removeBadge(): void;
        /** The badge now shown, or undefined when there is none. */
        readonly badge: string | null;
    }

    /** `Pontis.Defaults`: the page's preferences, stored durably (SQLite) in the app's data folder. Keys are stored with the prefix `Pontis_`; a change made by another process or page dispatches "userDefaultsChanged". */
    interface Defaults {
        /** The value stored under `key`, read as `type`: "string" (the default), "int", "bool", "float", "url" or "object". A missing key answers undefined ("int" and "float" 0, "bool" false). */
        get(key: string | null, type?: string | null): unknown;
        /** Stores `value` under `key`, converted as `type` (the same words as `get`; "string" by default). */
        set(key: string | null, value: unknown, type?: string | null): void;
        /** Removes the key. */
        remove(key: string | null): void;
        /** Every stored preference of the page, under its full key (with the `Pontis_` prefix). */
        readonly defaults: Record<string, unknown>;
    }

    /** `Pontis.File`: files and folders by path. Types of content: "string" (UTF-8 text), "json" (an object as JSON text) and "image" (Base64 written as bytes; read back as hexadecimal text). */
    interface File {
        /** Writes `data` to `path` as `type`, replacing the file atomically, then calls `callback` with no arguments whether or not the write succeeded. */
        write(path: string | null, data: unknown, type: string | null, callback?: () => void): void;
        /** The file's content as `type`; undefined when it cannot be read or parsed. */
        read(path: string | null, type: string | null): string | object | undefined;
        /** Whether anything (file or folder) is at the path. */
        exists(path: string | null): boolean;
        /** Creates the folder and the folders above it. */
        createDirectory(path: string | null): void;
        /** The file's MD5 digest as 32 lower-case hexadecimal digits; undefined when it cannot be read. */
        getFileHash(path: string | null): string | null;
        /** Computes the digest in the background and calls `callback` with it. */
        getFileHashAsyncWithCallback(path: string | null, callback: (digest: string | undefined) => void): void;
        /** Reads the file in the background and calls `callback` with one number (0–255) per byte. */
        readFileAsyncWithCallback(path: string | null, callback: (bytes: number[] | undefined) => void): void;
        /** Deletes the oldest files of the folder until `leaveCount` remain. */
        cleanFolderLeaveCount(path: string | null, leaveCount: number): void;
        /** Writes the clipboard's image as PNG to a file of the temporary folder and answers its size in bytes; 0 when the clipboard holds no image. */
        imageFromClipboardSize(): number;
        /** Copies a file. */
        copy(from: string | null, to: string | null): void;
        /** Moves a file. */
        move(from: string | null, to: string | null): void;
    }

    /** `Pontis.Task`: one external program at a time, started without a shell. `create` sets the program and the callback; `launch` starts it. */
    interface Task {
        /** Prepares a run of the program at `path` (a full path) and answers this object. */
        create(path: string | null, callback?: (result: TaskResult) => void): Task | undefined;
        /** Starts the prepared program; a second call for the same run does nothing. */
        launch(): void;
        /** Ends the running program (SIGTERM). */
        terminate(): void;
        /** The function called when the program has ended. */
        callback: ((result: TaskResult) => void) | undefined;
        /** Whether the program is running. */
        readonly isRunning: boolean;
        /** Whether the result waits for the program to end (true by default). */
        waitUntilExit: boolean;
        /** Whether standard output is captured into `stdOut` (false by default). */
        pipeOutput: boolean;
        /** The program's arguments. */
        arguments: string[] | undefined;
        /** Variables kept with the run and read back; they are not given to the program, which gets the user's environment (the one the shell was started with, without the shell's own settings for its engine). */
        environment: Record<string, string> | undefined;
        /** The folder the program starts in; reads back as undefined. */
        currentDirectoryPath: string | null;
    }

    /** `Pontis.Dialog`: the desktop's open and save dialogs. */
    interface Dialog {
        /** Shows the open dialog; on confirmation `callback` receives the chosen paths. Cancelling calls nothing. */
        openDialog(options: OpenDialogOptions): void;
        /** Shows the save dialog; on confirmation `callback` receives the chosen folder, path and name. */
        saveDialog(options: SaveDialogOptions): void;
    }

    /** `Pontis.Notify`: desktop notifications without the record list of `Pontis.notify`. */
    interface Notify {
        /** Posts a notification (or a message dialog for `type: "sheet"`). */
        notify(options: NotificationOptions): void;
        /** Withdraws the notification with this identifier; `"*"` withdraws all. */
        close(id: string | null): void;
        /** An empty list: this command keeps no records. */
        readonly notifications: NotificationRecord[];
    }

    /** `Pontis.Clipboard`: the desktop clipboard. */
    interface Clipboard {
        /** Puts the text on the clipboard. */
        copy(text: string | null): void;
        /** Puts the text and its HTML form on the clipboard; pasting applications choose. */
        copyTextAndHTML(text: string | null, html: string | null): void;
        /** The clipboard's text, or an empty string. */
        paste(): string;
    }

    /** `Pontis.Sound`: short sounds, from the bundle or the desktop's sound theme. */
    interface Sound {
        /** Plays a sound file given relative to the bundle's resources; `onComplete` runs when it ends. */
        play(path: string | null, onComplete?: (this: Sound) => void): void;
        /** Plays a sound of the desktop's theme by name (e.g. "bell", "complete"); `onComplete` runs when it ends. An unknown name plays nothing. */
        playSystem(name: string | null, onComplete?: (this: Sound) => void): void;
        /** The completion function being called at this moment; undefined otherwise. */
        cb: (() => void) | undefined;
    }

    /** `Pontis.Fonts`: the installed fonts, from fontconfig. */
    interface Fonts {
        /** The PostScript names of all installed fonts. */
        availableFonts(): string[];
        /** The names of all installed font families. */
        availableFontFamilies(): string[];
        /** One entry per face of the family: PostScript name, style name, weight and traits. */
        availableMembersOfFontFamily(family: string | null): [string, string, number, number][];
        /** The default line height, in points, of the font at this size; null for an unknown font. */
        getLineHeight(name: string | null, size: number): number | null;
    }

    /** One item of a native menu, from `Menu.addItem`, `Menu.getItem` or `Menu.menuItems`. */
    interface MenuItem {
        /** Sets the item's text. */
        setLabel(text: string | null): void;
        /** The item's text. */
        getLabel(): string;
        /** Enables or disables the item. */
        enable(flag: boolean): void;
        /** Shows or hides the item's check mark. */
        setChecked(flag: boolean): void;
        /** Gives the item a new submenu (titled `title`) and answers it. */
        addSubmenu(title?: string | null): Menu | undefined;
        /** Takes the item out of its menu. */
        remove(): void;
        /** Sets the key equivalent from a text such as "cmd+shift+n" or "f5"; an empty text removes it. */
        setKey(keys: string | null): void;
        /** The function called when the item is chosen; assign a function to replace it. */
        callback: ((this: MenuItem) => void) | undefined;
        /** Whether the item can be chosen; assigning a value sets it by its truth. */
        enabled: boolean;
        /** The item's submenu, or undefined. */
        readonly submenu: Menu | undefined;
    }

    /** A standard channel of a program started by `Pontis.Task`, as its result hands it out. It has no members of its own. */
    interface FileHandle {
    }

    /** The global `Pontis`: the application, with the window, the main menu and the commands the bundle's
     * config.json lists under `plugins` (a command it does not list is absent). */
    interface Namespace extends App {
        readonly Window: Window;
        readonly Menu: Menu;
        readonly StatusItem: StatusItem;
        readonly Dock: Dock;
        readonly Defaults: Defaults;
        readonly File: File;
        readonly Task: Task;
        readonly Dialog: Dialog;
        readonly Notify: Notify;
        readonly Clipboard: Clipboard;
        readonly Sound: Sound;
        readonly Fonts: Fonts;
    }

    /** Payload of "resize": On `window` when the window's size changed: the new frame size in points and whether it is in full screen. */
    type ResizeEventData = { width: number; height: number; fullscreen: boolean };

    /** Payload of "minimized": On `window` when the window was minimised. */
    type MinimizedEventData = null;

    /** Payload of "restore": On `window` when the window came back from being minimised. */
    type RestoreEventData = null;

    /** Payload of "enter-fullscreen": On `window` when the window entered full screen. */
    type EnterFullscreenEventData = null;

    /** Payload of "leave-fullscreen": On `window` when the window left full screen. */
    type LeaveFullscreenEventData = null;

    /** Payload of "Pontis.load.complete": On `document` when a frame that has `Pontis` finished loading. */
    type PontisLoadCompleteEventData = {};

    /** Payload of "userDefaultsChanged": On `document` when the preferences changed (here or in another process): every preference of the page, as `Pontis.Defaults.defaults` gives them. */
    type UserDefaultsChangedEventData = Record<string, unknown>;

    /** Payload of "statusItemClick": On `document` when the user activated the status item. */
    type StatusItemClickEventData = {};

    /** Payload of "appActivated": On `document` when an application became active (this one included): its name and bundle URL (empty when unknown). */
    type AppActivatedEventData = { localizedName: string; bundleURL: string };

    /** Payload of "sleep": On `document` when the computer is about to sleep. */
    type SleepEventData = {};

    /** Payload of "wake": On `document` when the computer woke. */
    type WakeEventData = {};
}

declare var Pontis: Pontis.Namespace;

interface Window {
    addEventListener(type: "resize", listener: (this: Window, event: Pontis.PageEvent<Pontis.ResizeEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "resize", listener: (this: Window, event: Pontis.PageEvent<Pontis.ResizeEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "minimized", listener: (this: Window, event: Pontis.PageEvent<Pontis.MinimizedEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "minimized", listener: (this: Window, event: Pontis.PageEvent<Pontis.MinimizedEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "restore", listener: (this: Window, event: Pontis.PageEvent<Pontis.RestoreEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "restore", listener: (this: Window, event: Pontis.PageEvent<Pontis.RestoreEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "enter-fullscreen", listener: (this: Window, event: Pontis.PageEvent<Pontis.EnterFullscreenEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "enter-fullscreen", listener: (this: Window, event: Pontis.PageEvent<Pontis.EnterFullscreenEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "leave-fullscreen", listener: (this: Window, event: Pontis.PageEvent<Pontis.LeaveFullscreenEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "leave-fullscreen", listener: (this: Window, event: Pontis.PageEvent<Pontis.LeaveFullscreenEventData>) => any, options?: boolean | EventListenerOptions): void;
}

interface Document {
    addEventListener(type: "Pontis.load.complete", listener: (this: Document, event: Pontis.PageEvent<Pontis.PontisLoadCompleteEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "Pontis.load.complete", listener: (this: Document, event: Pontis.PageEvent<Pontis.PontisLoadCompleteEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "userDefaultsChanged", listener: (this: Document, event: Pontis.PageEvent<Pontis.UserDefaultsChangedEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "userDefaultsChanged", listener: (this: Document, event: Pontis.PageEvent<Pontis.UserDefaultsChangedEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "statusItemClick", listener: (this: Document, event: Pontis.PageEvent<Pontis.StatusItemClickEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "statusItemClick", listener: (this: Document, event: Pontis.PageEvent<Pontis.StatusItemClickEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "appActivated", listener: (this: Document, event: Pontis.PageEvent<Pontis.AppActivatedEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "appActivated", listener: (this: Document, event: Pontis.PageEvent<Pontis.AppActivatedEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "sleep", listener: (this: Document, event: Pontis.PageEvent<Pontis.SleepEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "sleep", listener: (this: Document, event: Pontis.PageEvent<Pontis.SleepEventData>) => any, options?: boolean | EventListenerOptions): void;
    addEventListener(type: "wake", listener: (this: Document, event: Pontis.PageEvent<Pontis.WakeEventData>) => any, options?: boolean | AddEventListenerOptions): void;
    removeEventListener(type: "wake", listener: (this: Document, event: Pontis.PageEvent<Pontis.WakeEventData>) => any, options?: boolean | EventListenerOptions): void;
}
