<?xml version="1.0"?>
<tileset name="trees" tilewidth="64" tileheight="128" tilecount="2" columns="0">
 <tile id="0"><image source="tree_a.png" width="64" height="128"/></tile>
 <tile id="1" x="0" y="0" width="32" height="32"><image source="tree_b.png" width="96" height="160"/></tile>
</tileset>
