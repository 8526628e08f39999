# The scenarios of the result list's icons; sourced by run.sh, which holds the helpers.

# Pixels of exactly the colour in a picture.
pixels_of_colour() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' \
        info: 2>/dev/null
}

# The screen holds at least count pixels of the icons' left colour.
icons_on_screen() {
    local picture=$1 count=$2
    screenshot "$picture"
    [ "$(pixels_of_colour "$output/$picture.png" '#ff00ff')" -ge "$count" ]
}

# The demo's Netscape links to news sites carry an icon of their own, magenta on the left and
# cyan on the right (of the search's four, the Hacker News link is the Netscape file's); the
# others show the icon that stands in for theirs.
list_icons() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    local icon
    icon=$(convert -size 32x64 xc:'#ff00ff' -size 32x64 xc:'#00ffff' +append png:- | base64 -w0)
    sed -i "s|<A HREF=\"\\([^\"]*news[^\"]*\\)\"|<A HREF=\"\\1\" ICON=\"data:image/png;base64,$icon\"|I" \
        "$dir/samples/bookmarks.html"
    local scale
    for scale in 1 2; do
        program_env=(QT_SCALE_FACTOR=$scale)
        start_program || return 1
        enter_line news
        press Home alt+Down
        wait_for 5 popup_shown || { note "the list did not drop down"; return 1; }
        # Its icon, half magenta: 8 × 16 pixels at 1×, four times as many at 2×.
        if ! wait_for 10 icons_on_screen "list-icons-${scale}x" $((8 * 16 * scale * scale)); then
            note "at ${scale}×, $(pixels_of_colour "$output/list-icons-${scale}x.png" '#ff00ff') icon pixels on screen"
            return 1
        fi
        save_list_picture "list-icons-${scale}x"
        press Escape Escape Escape
        expect_program_end || return 1
    done
}
